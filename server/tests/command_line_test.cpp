// The executable as scripts use it: init from environment passwords, serve on a free port,
// the one "listening on" line, and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>

#include "tls_client.h"

namespace {

// How one command ended. Both fields keep their defaults when the command could not be started at
// all.
struct CommandResult
{
    // A normal exit gives 0 to 255, so -1 never equals an expected code; it stands for a failed
    // start or an end without a normal exit.
    int exit_code = -1;
    std::string output;
};

// Runs the command through the shell, so variable assignments in front of the program, quotes and
// redirections all work. Error messages join the normal output, which lets a test look for either
// in one string.
CommandResult run(const std::string &command)
{
    CommandResult result;
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    // Everything is read before pclose, which waits for the command to end: a command blocked on a
    // full pipe would never get there. A line over 511 characters arrives in pieces and is joined
    // again here.
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be taken out of
    // it.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CommandLine : public ::testing::Test
{
protected:
    // Only chooses a name: the folder must not exist yet, because init is what creates it.
    void SetUp() override
    {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("zefa-cli-test-" + std::to_string(random()));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The passwords go in as environment variables, and input comes from /dev/null so that a
    // prompt would meet the end of input instead of waiting for someone to type. Text in `extra`
    // must start with a space.
    [[nodiscard]] std::string init_command(const std::string &extra = "") const
    {
        return "ZEFA_ADMIN_PASSWORD=clave-admin-1 ZEFA_MASTER_PASSWORD=clave-maestra-1 " +
               std::string(ZEFA_SERVER_EXE) + " init --data " + dir.string() +
               " --admin-email admin@zefa.test" + extra + " </dev/null";
    }

    std::filesystem::path dir;
};

TEST_F(CommandLine, InitThenServeOnAFreePortAndStopOnSigterm)
{
    const CommandResult init = run(init_command());
    ASSERT_EQ(init.exit_code, 0) << init.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "ca.pem"));
    EXPECT_EQ(run(init_command()).exit_code, 1) << "a folder is initialised only once";

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // run() would wait for the server to end. Here the test needs the process id to send the
    // signal, and must read the output while the server is still running.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execl(ZEFA_SERVER_EXE, ZEFA_SERVER_EXE, "serve", "--data", dir.c_str(), "--listen", "127.0.0.1:0",
                nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // Read byte by byte up to the newline, so anything printed after it stays in the pipe for the
    // check at the end. If the server dies early, read returns 0 and the loop ends, because this
    // process has closed its own writing end.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on https://127\.0\.0\.1:(\d+))")))
        << line;
    // Port 0 in --listen asks the system for a free port; the number captured from the line is the
    // one really in use.
    const int port = std::stoi(match[1].str());
    EXPECT_NE(port, 0);

    zefa::test::TlsClient client(port, dir / "ca.pem");
    EXPECT_EQ(client.request("GET", "/api/eventos_list.php").status, 200);

    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A process killed by an unhandled SIGTERM would not count as exited, so this tells a clean
    // stop from a sudden one.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The server has ended and its end of the pipe is closed, so this loop finishes instead of
    // blocking.
    std::string rest;
    while (::read(out[0], &c, 1) == 1)
        rest.push_back(c);
    EXPECT_EQ(rest, "") << "the listening line is the only output";
    ::close(out[0]);
}

TEST_F(CommandLine, HostnamesCertificateOptionsAndBackup)
{
    const CommandResult init = run(init_command(" --hostname zefa.example.org --hostname 192.0.2.7"));
    ASSERT_EQ(init.exit_code, 0) << init.output;
    const CommandResult names =
        run("openssl x509 -noout -ext subjectAltName -in " + (dir / "server-cert.pem").string());
    for (const char *name :
         {"IP Address:127.0.0.1", "DNS:localhost", "DNS:zefa.example.org", "IP Address:192.0.2.7"})
        EXPECT_NE(names.output.find(name), std::string::npos) << names.output;
    // A comma separates entries in a subjectAltName list, so this value would add a second name if
    // it were passed on as it is. The folder is already initialised, which alone gives exit code
    // 1; only the message shows that the hostname was the reason.
    const CommandResult bad = run(init_command(" --hostname 'bad,DNS:evil.example'"));
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.output.find("--hostname"), std::string::npos) << bad.output;

    // The copy lies beside the data folder, not in it, so TearDown does not remove it and the test
    // has to.
    const std::string backup = (dir.string() + "-copia.db");
    const CommandResult copied =
        run(std::string(ZEFA_SERVER_EXE) + " backup --data " + dir.string() + " --to " + backup);
    EXPECT_EQ(copied.exit_code, 0) << copied.output;
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(
        run(std::string(ZEFA_SERVER_EXE) + " backup --data " + dir.string() + " --to " + backup).exit_code, 1)
        << "an existing file is never overwritten";
    std::filesystem::remove(backup);

    const std::string serve =
        std::string(ZEFA_SERVER_EXE) + " serve --data " + dir.string() + " --listen 127.0.0.1:0";
    // Exit code 2 means the command line itself is wrong; 1 means that it was understood but could
    // not be carried out.
    EXPECT_EQ(run(serve + " --cert " + (dir / "server-cert.pem").string()).exit_code, 2)
        << "--cert needs --key";
    // With both options given the command line is valid, so the failure must come from reading the
    // files and has to name the one it could not use.
    const CommandResult missing = run(serve + " --cert /nonexistent/cert.pem --key /nonexistent/key.pem");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("/nonexistent/cert.pem"), std::string::npos) << missing.output;
}

TEST_F(CommandLine, PasswordsAreNeverTakenFromArguments)
{
    const CommandResult with_flag = run(std::string(ZEFA_SERVER_EXE) + " init --data " + dir.string() +
                                        " --admin-email a@b.c --password secreto123 </dev/null");
    EXPECT_EQ(with_flag.exit_code, 2) << with_flag.output;
    // The refusal comes before anything is stored: no database is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "zefa.db"));
    const CommandResult short_password =
        run("ZEFA_ADMIN_PASSWORD=corta ZEFA_MASTER_PASSWORD=clave-maestra-1 " + std::string(ZEFA_SERVER_EXE) +
            " init --data " + dir.string() + " --admin-email a@b.c </dev/null");
    EXPECT_EQ(short_password.exit_code, 1) << short_password.output;
    EXPECT_EQ(
        run(std::string(ZEFA_SERVER_EXE) + " serve --data " + dir.string() + " --listen nowhere").exit_code,
        2);
}

} // namespace
