// Two servers over one PostgreSQL database and one data folder, reached in turn as a round-robin
// proxy would send requests: what one answers, the other must not contradict.
#include <gtest/gtest.h>

#include <thread>

#include "server_fixture.h"

namespace zefa::test {

namespace {

/// The second server: same data folder and database as the fixture's, its own memory.
class SecondServer
{
public:
    // Does not initialize anything: the first server's fixture has already prepared the folder and
    // the database. No clock is set, so advance_clock on the fixture does not move this server's
    // time.
    explicit SecondServer(const ServerFixture &first)
        : m_ca(first.data_dir() / "ca.pem")
    {
        ServeOptions serve;
        serve.data_dir = first.data_dir();
        serve.database = first.location().postgres_url;
        serve.password_cost = PasswordCost::minimal();
        m_server = std::make_unique<ZefaServer>(serve);
        m_port = m_server->bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_server->run(); });
    }
    ~SecondServer()
    {
        // The stop has to come first, because join waits for run to return.
        m_server->stop();
        m_thread.join();
    }
    SecondServer(const SecondServer &) = delete;
    SecondServer &operator=(const SecondServer &) = delete;

    [[nodiscard]] Reply send(const std::string &method, const std::string &path, const std::string &body,
                             const HeaderList &headers, const std::string &from = "127.0.0.1") const
    {
        // Each call opens its own connection, which is what lets every request choose its source
        // address.
        return TlsClient(m_port, m_ca, from).request(method, path, headers, body);
    }

private:
    std::filesystem::path m_ca;
    std::unique_ptr<ZefaServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Takes the extra headers by value, so the caller's list is left as it was.
HeaderList json_headers(const std::string &token, HeaderList extra = {})
{
    extra.emplace_back("Authorization", "Bearer " + token);
    extra.emplace_back("Content-Type", "application/json");
    return extra;
}

// Expects a JSON object with an "items" array, so it is meant for successful list answers. Names
// are compared exactly.
bool lists_evento(const Reply &reply, const std::string &nombre)
{
    for (const auto &item : reply.body["items"]) {
        if (item["nombre"] == nombre)
            return true;
    }
    return false;
}

// Gives each test a fresh pair of servers. A skip in SetUp keeps the test body from running, so
// the tests can use both pointers without checking them.
class TwoProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!postgres_under_test())
            GTEST_SKIP() << "two processes share a PostgreSQL database only";
        first = std::make_unique<ServerFixture>();
        second = std::make_unique<SecondServer>(*first);
    }

    std::unique_ptr<ServerFixture> first;
    // Declared after first so that it is destroyed before it: this server must have stopped when
    // the fixture drops the database and deletes the folder.
    std::unique_ptr<SecondServer> second;
};

// A kept answer is there to be sent stale in each round: the reader reads the list twice before
// the write. Writers: either server, and a change made in the database by hand.
TEST_F(TwoProcesses, AWriteOnOneIsSeenByTheNextReadOnTheOther)
{
    // The login is made on the first server, yet the second has to accept the token too when it is
    // the writer.
    const std::string token = first->login();
    const auto read_on = [&](bool on_first) {
        return on_first ? first->get("/api/eventos_list.php") : second->send("GET", "/api/eventos_list.php", {}, {});
    };
    // Writer 0 is the first server, 1 the second, and 2 an update made directly in the database,
    // which passes through neither server. A failed assertion in here leaves only the lambda, not
    // the test.
    const auto write_on = [&](int writer, const std::string &nombre, const std::string &fecha) {
        if (writer == 2) {
            first->open_database()
                ->prepare("UPDATE eventos SET nombre = ?1 WHERE fecha = ?2")
                .bind_all(nombre, fecha)
                .run();
            return;
        }
        const Json body{{"nombre", nombre}, {"fecha", fecha}};
        const Reply created = writer == 0 ? first->post("/api/eventos_create.php", body, token)
                                          : second->send("POST", "/api/eventos_create.php", body.dump(),
                                                         json_headers(token));
        ASSERT_EQ(created.status, 200) << created.raw;
    };
    for (int round = 0; round < 9; ++round) {
        const int writer = round % 3;
        // The reader is never the server that wrote: writer 0 is read on the second and writer 1
        // on the first. The change by hand has no server of its own, so its rounds alternate: 2
        // and 8 read on the first, 5 on the second.
        const bool read_on_first = writer == 1 || (writer == 2 && round % 2 == 0);
        ASSERT_EQ(read_on(read_on_first).status, 200);
        ASSERT_EQ(read_on(read_on_first).status, 200);
        const std::string nombre = "Exposición " + std::to_string(round);
        // The change by hand renames the exhibition the round before made.
        const std::string fecha = "2025-03-0" + std::to_string(writer == 2 ? round : round + 1);
        // For example, round 1 creates an exhibition dated 2025-03-02, and round 2 finds it by
        // that date and gives it its own name. With nine rounds the day stays a single digit, as
        // the "0" in the date needs.
        write_on(writer, nombre, fecha);
        const Reply after = read_on(read_on_first);
        EXPECT_TRUE(lists_evento(after, nombre)) << "round " << round << ": " << after.raw;
    }
}

// Without its connection for the counters, a server sends nothing it kept: its reads go to the
// database (and fail while that is out of reach), and once it is back they show what changed.
TEST_F(TwoProcesses, AServerThatLostTheDatabaseSendsNothingKept)
{
    ASSERT_EQ(first->post("/api/eventos_create.php", {{"nombre", "Antes"}, {"fecha", "2025-05-01"}},
                          first->login())
                  .status,
              200);
    // The first read gives the second server an answer to keep; the repeat is one it could serve
    // from memory.
    ASSERT_TRUE(lists_evento(second->send("GET", "/api/eventos_list.php", {}, {}), "Antes"));
    ASSERT_TRUE(lists_evento(second->send("GET", "/api/eventos_list.php", {}, {}), "Antes"));
    const auto db = first->open_database();
    // Ends every other session on this database, those of both servers included, and spares the
    // one running the statement, which is still needed for the update.
    db->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
             "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    // Made through the test's own connection, so neither server handles the change.
    db->exec("UPDATE eventos SET nombre = 'Después' WHERE nombre = 'Antes'");
    bool answered = false;
    for (int attempt = 0; attempt < 40 && !answered; ++attempt) {
        const Reply reply = second->send("GET", "/api/eventos_list.php", {}, {});
        // While the database is out of reach a 503 is acceptable and leads to another attempt. The
        // first 200 ends the loop and must already show the new name.
        ASSERT_TRUE(reply.status == 200 || reply.status == 503) << reply.raw;
        if (reply.status == 200) {
            EXPECT_FALSE(lists_evento(reply, "Antes")) << reply.raw;
            EXPECT_TRUE(lists_evento(reply, "Después")) << reply.raw;
            answered = true;
        }
    }
    // Without this check, a server that answered 503 forty times would pass.
    EXPECT_TRUE(answered);
}

TEST_F(TwoProcesses, TenWrongPasswordsSpreadOverBothLockTheAccount)
{
    // Each guess from its own address, so only the account's count can lock.
    for (int i = 0; i < 10; ++i) {
        const std::string from = "127.0.0." + std::to_string(20 + i);
        const Json body{{"email", ServerFixture::kAdminEmail}, {"password", "no-es-la-clave"}};
        const Reply reply = i % 2 == 0
                                ? first->client(from)->request("POST", "/api/admin_login.php",
                                                               {{"Content-Type", "application/json"}}, body.dump())
                                : second->send("POST", "/api/admin_login.php", body.dump(),
                                               {{"Content-Type", "application/json"}}, from);
        // All ten guesses, the last included, are answered as wrong passwords; the lock shows only
        // from the next attempt on.
        EXPECT_EQ(reply.status, 403) << "guess " << i << ": " << reply.raw;
    }
    // The password is now correct and the two addresses have made no guess, so a refusal can only
    // come from the account's lock. Both servers have to apply it.
    const Json right{{"email", ServerFixture::kAdminEmail}, {"password", ServerFixture::kAdminPassword}};
    for (const Reply &reply :
         {first->client("127.0.0.40")->request("POST", "/api/admin_login.php", {{"Content-Type", "application/json"}},
                                               right.dump()),
          second->send("POST", "/api/admin_login.php", right.dump(), {{"Content-Type", "application/json"}},
                       "127.0.0.41")}) {
        expect_refusal(reply, 429);
    }
}

TEST_F(TwoProcesses, AKeyedWriteSentAgainToTheOtherIsStoredOnce)
{
    const std::string token = first->login();
    const Json body{{"nombre", "Exposición de otoño"}, {"fecha", "2025-04-12"}};
    const HeaderList key{{"Idempotency-Key", "otono-2025"}};
    const Reply once = first->send("POST", "/api/eventos_create.php", body.dump(), token, "application/json", key);
    ASSERT_EQ(once.status, 200) << once.raw;
    // Same body, token and key as before; only the server differs, so it can recognize the repeat
    // only through what the two share.
    const Reply again = second->send("POST", "/api/eventos_create.php", body.dump(), json_headers(token, key));
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.header("Idempotent-Replayed"), "true");
    // The replay must carry the first answer's id, not that of a new row.
    EXPECT_EQ(again.body["id"], once.body["id"]);
    // Counts the rows in the list as well, since a replayed answer alone would not show that
    // nothing more was stored.
    int stored = 0;
    const Reply list = first->get("/api/eventos_list.php");
    for (const auto &item : list.body["items"])
        stored += item["nombre"] == "Exposición de otoño" ? 1 : 0;
    EXPECT_EQ(stored, 1) << list.raw;
}

} // namespace

} // namespace zefa::test
