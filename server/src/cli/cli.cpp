/*
 * Turns the command line into one of three jobs: setting up a data folder, serving it, or backing
 * it up. run_cli picks the job and hands it the arguments from the command name on; the job parses
 * its options, gathers them in a structure and calls the code that does the work. Errors travel as
 * exceptions and become text and an exit code only in run_cli. Serving also needs a fixed order:
 * stop signals are blocked first, then the server is built, and then the thread that waits for
 * those signals starts.
 */
#include "cli/cli.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "store/db_backup.h"
#include "cli/init_data.h"
#include "http/server.h"
#include "cli/terminal_prompt.h"

namespace zefa {

namespace {

constexpr const char *kUsage =
    "usage:\n"
    "  zefa-server init --data DIR [--database URL] --admin-email EMAIL [--hostname NAME]... [--demo]\n"
    "  zefa-server serve --data DIR [--database URL] [--listen HOST:PORT] [--cert FILE --key FILE]\n"
    "                    [--trusted-proxy ADDRESS[,ADDRESS]...]\n"
    "  zefa-server backup --data DIR --to FILE   (PostgreSQL: pg_dump, see README.md)\n"
    "--database postgresql://... keeps the data in PostgreSQL (shared by several serve processes) instead of\n"
    "DIR/zefa.db; its password, if any, comes from ~/.pgpass or PGPASSFILE, never from the URL.\n"
    "--trusted-proxy names reverse proxies whose X-Forwarded-For tells the client's address.\n"
    "Passwords come from ZEFA_ADMIN_PASSWORD and ZEFA_MASTER_PASSWORD, or are asked on the terminal.\n";

// Loopback: without --listen, other machines cannot connect.
constexpr const char *kDefaultListen = "127.0.0.1:8443";

// Thrown for a malformed command line. It is a type of its own so that run_cli can print the usage
// text and return 2 for it, while other failures return 1.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The parsed arguments of one command. Keys in values keep their leading dashes, so lookups use
// names such as "--data".
struct Options
{
    std::map<std::string, std::string> values;
    std::vector<std::string> hostnames;
    bool demo = false;

    // The pointer refers into the map and is good only as long as this Options object lives and
    // values is unchanged.
    [[nodiscard]] const std::string *find(const std::string &name) const
    {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
    [[nodiscard]] const std::string &require(const std::string &name) const
    {
        if (const auto *value = find(name))
            return *value;
        throw UsageError("missing " + name);
    }
};

// Reads args from index 1, since index 0 holds the command name. An option outside the allowed
// list is refused, so "serve --demo" fails although init accepts --demo.
Options parse_options(const std::vector<std::string> &args, const std::vector<std::string> &allowed)
{
    Options options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--demo" && std::find(allowed.begin(), allowed.end(), arg) != allowed.end()) {
            options.demo = true;
            continue;
        }
        // Options handled from here on take a value, so one standing last fails too: "backup --to"
        // reports --to as unexpected.
        if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end() || i + 1 >= args.size()) {
            throw UsageError("unexpected argument " + arg);
        }
        // The one option that may be repeated; its values keep the order in which they were given.
        if (arg == "--hostname") {
            options.hostnames.push_back(args[++i]);
            continue;
        }
        if (options.values.contains(arg))
            throw UsageError(arg + " given twice");
        options.values[arg] = args[++i];
    }
    return options;
}

// Takes a secret from the environment, or else asks for it twice on the terminal. An environment
// variable that is set but empty counts as not set. The prompt giving nothing the first time is
// reported as having no terminal, with the name of the variable to set instead.
std::string secret_from(const char *env_name, const std::string &label)
{
    if (const char *value = std::getenv(env_name); value && *value)
        return value;
    const auto first = prompt_secret(label + ": ");
    if (!first) {
        throw std::runtime_error(std::string("no terminal to ask for the ") + label + "; set " + env_name);
    }
    const auto again = prompt_secret("Repeat the " + label + ": ");
    if (!again || *again != *first)
        throw std::runtime_error("the two " + label + " entries differ");
    return *first;
}

/// The PostgreSQL URL of --database, if given. A password in it would be shown to every user of
/// the machine (the process list) and land in logs, so it is refused: libpq reads it from
/// ~/.pgpass or PGPASSFILE, or the server is reached by peer authentication.
std::string database_url(const Options &options)
{
    const std::string *url = options.find("--database");
    if (!url)
        return {};
    if (!db::is_postgres_url(*url))
        throw UsageError("--database must be a postgresql:// URL");
    const std::string_view rest = std::string_view(*url).substr(url->find("://") + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos)
        throw UsageError("--database must not hold a password; put it in ~/.pgpass or PGPASSFILE");
    // libpq also accepts the password as a URL parameter, which the check of the user part does
    // not see.
    if (url->find("password=") != std::string::npos)
        throw UsageError("--database must not hold a password; put it in ~/.pgpass or PGPASSFILE");
    return *url;
}

// Collects the options before asking for passwords, so that a missing or misspelt option is
// reported without making the user type secrets first.
int run_init(const std::vector<std::string> &args, std::ostream &out)
{
    const Options options = parse_options(args, {"--data", "--database", "--admin-email", "--hostname", "--demo"});
    InitOptions init;
    init.data_dir = options.require("--data");
    init.database = database_url(options);
    init.admin_email = options.require("--admin-email");
    init.hostnames = options.hostnames;
    init.demo = options.demo;
    // News images of the demo content are addressed where the demo server will be reached.
    if (const char *base = std::getenv("ZEFA_DEMO_BASE_URL"); base && *base)
        init.demo_public_base = base;
    init.admin_password = secret_from("ZEFA_ADMIN_PASSWORD", "administrator password");
    init.master_password = secret_from("ZEFA_MASTER_PASSWORD", "master password");
    const DemoSummary demo = initialize_data_dir(init);
    out << "initialised " << init.data_dir.string() << " (administrator " << init.admin_email << ")\n";
    if (init.demo) {
        out << "demo content: " << demo.eventos << " exhibitions, " << demo.orquideas << " entries, "
            << demo.premios << " awards, " << demo.fotos << " photos, " << demo.posts << " news posts\n";
    }
    return 0;
}

// Shared by the mask and the waiting thread, so that both name the same signals. A signal that was
// waited for but not blocked would still end the process by its default action.
sigset_t stop_signals()
{
    sigset_t signals{};
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Affects the calling thread and the threads it starts afterwards, not those already running. It
// therefore has to come before anything that may start a thread.
void block_stop_signals()
{
    const sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

/// Blocks SIGINT and SIGTERM in every thread and stops the server from one thread that waits
/// for them, so no handler runs in the middle of the server's own work.
class StopOnSignal
{
public:
    explicit StopOnSignal(ZefaServer &server)
    {
        m_signals = stop_signals();
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        // Started last in the constructor, when the signal set it reads is complete. The thread
        // keeps a reference to the server, so the server must outlive this object.
        m_waiter = std::thread([this, &server] { wait_then_stop(server); });
    }
    // Sets the flag and waits for the thread, which notices it after at most one pause of about
    // 0.2 s. Destroying a thread that is still joinable would terminate the process.
    ~StopOnSignal()
    {
        m_done = true;
        m_waiter.join();
    }
    StopOnSignal(const StopOnSignal &) = delete;
    StopOnSignal &operator=(const StopOnSignal &) = delete;

private:
    // Wakes up now and then to notice that the server ended by itself.
    void wait_then_stop(ZefaServer &server) const
    {
        const timespec pause{0, 200'000'000};
        while (!m_done) {
            // Returns the signal's number when one arrived and -1 when the pause ran out or the
            // wait was interrupted; in the latter cases the loop looks at the flag again.
            if (sigtimedwait(&m_signals, nullptr, &pause) > 0) {
                server.stop();
                return;
            }
        }
    }

    sigset_t m_signals{};
    std::atomic<bool> m_done{false};
    std::thread m_waiter;
};

// Runs until the server ends, by a stop signal or by itself, and returns 0 or 1 accordingly.
// Errors in the options leave as UsageError before a server exists.
int run_serve(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    const Options options =
        parse_options(args, {"--data", "--database", "--listen", "--cert", "--key", "--trusted-proxy"});
    const std::string *listen_text = options.find("--listen");
    const auto listen = parse_listen(listen_text ? *listen_text : kDefaultListen);
    if (!listen)
        throw UsageError("--listen must be HOST:PORT");
    // Blocked before the server starts its threads, which inherit the mask: only the waiter below
    // ever takes SIGINT or SIGTERM.
    block_stop_signals();
    ServeOptions serve;
    serve.data_dir = options.require("--data");
    serve.database = database_url(options);
    const std::string *cert = options.find("--cert");
    const std::string *key = options.find("--key");
    // True when exactly one of the two is given. With neither, serve.tls keeps its default.
    if ((cert == nullptr) != (key == nullptr))
        throw UsageError("--cert and --key go together");
    if (cert)
        serve.tls = TlsFiles{*cert, *key};
    if (const std::string *proxies = options.find("--trusted-proxy")) {
        try {
            // The parser's own exception is turned into a UsageError, so a bad address list gets
            // the usage text and exit code 2 like other option errors.
            serve.limits.trusted_proxies = TrustedProxies::parse(*proxies);
        } catch (const std::invalid_argument &error) {
            throw UsageError(std::string("--trusted-proxy: ") + error.what());
        }
    }
    serve.access_log = &err;
    ZefaServer server(serve);
    // Declared after the server and so destroyed before it: the waiting thread is joined while the
    // server it refers to still exists.
    const StopOnSignal stopper(server);
    const int port = server.bind(listen->host, listen->port);
    const bool bracket = listen->host.find(':') != std::string::npos;
    out << "listening on https://" << (bracket ? "[" + listen->host + "]" : listen->host) << ':' << port
        << std::endl;
    if (!server.run()) {
        err << "zefa-server: the server stopped with an error\n";
        return 1;
    }
    return 0;
}

// Copies the SQLite database to the file named by --to. --database is accepted here only to answer
// with the command that does this for PostgreSQL, and it is looked at before --data is required.
int run_backup(const std::vector<std::string> &args, std::ostream &out)
{
    const Options options = parse_options(args, {"--data", "--database", "--to"});
    if (const std::string url = database_url(options); !url.empty()) {
        // PostgreSQL's own tool copies a running database consistently; the photos are files.
        throw std::runtime_error("a PostgreSQL database is backed up with PostgreSQL's own tool: pg_dump "
                                 "--format=custom --file FILE '" + url +
                                 "' (and the data folder's uploads/ with it; see README.md, \"Several machines\")");
    }
    const DataPaths paths{options.require("--data")};
    const std::filesystem::path target = options.require("--to");
    backup_database(paths.database(), target);
    out << "backup of " << paths.database().string() << " written to " << target.string() << "\n";
    return 0;
}

} // namespace

// Splits at the last colon, since an IPv6 host has colons of its own: "[::1]:8443" gives host
// "::1" and port 8443. An empty host, as in ":8443", is refused. The host is not checked further
// here.
std::optional<ListenAddress> parse_listen(const std::string &text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port_text = text.substr(colon + 1);
    int port = -1;
    const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // The whole text must be a number: "8443x" stops early, an empty port is an error, and "70000"
    // is out of range. Port 0 is accepted.
    if (ec != std::errc() || end != port_text.data() + port_text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return ListenAddress{host, port};
}

// Expects the program's name in args[0] and the command in args[1]. Returns 0 on success, 2 for a
// wrong command line and 1 for other failures.
int run_cli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // Whatever this process creates in the data folder is its owner's alone.
    ::umask(077);
    try {
        // The range starts at the command name, which parse_options then skips.
        if (args.size() >= 2 && args[1] == "backup")
            return run_backup({args.begin() + 1, args.end()}, out);
        if (args.size() >= 2 && args[1] == "init")
            return run_init({args.begin() + 1, args.end()}, out);
        if (args.size() >= 2 && args[1] == "serve")
            return run_serve({args.begin() + 1, args.end()}, out, err);
        if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
            out << kUsage;
            return 0;
        }
        throw UsageError(args.size() < 2 ? "missing command" : "unknown command " + args[1]);
    } catch (const UsageError &error) {
        err << "zefa-server: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception &error) {
        err << "zefa-server: " << error.what() << "\n";
        return 1;
    }
}

} // namespace zefa
