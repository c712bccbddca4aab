#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <functional>

#include <nlohmann/json.hpp>

#include "http/server.h"
#include "tls_client.h"

namespace zefa::test {

/// A real zefa-server over a fresh data folder, on a free loopback port, reached over TLS with
/// the folder's own CA. Its clock can be moved forward to expire sessions and lockouts.
class ServerFixture
{
public:
    static constexpr const char *kAdminEmail = "admin@zefa.test";
    static constexpr const char *kAdminPassword = "clave-admin-1";
    static constexpr const char *kMasterPassword = "clave-maestra-1";

    using Tuning = std::function<void(ServeOptions &)>;

    explicit ServerFixture(bool demo = false, const Tuning &tune = {});
    ~ServerFixture();
    ServerFixture(const ServerFixture &) = delete;
    ServerFixture &operator=(const ServerFixture &) = delete;

    [[nodiscard]] Reply get(const std::string &path,
                            const std::optional<std::string> &token = std::nullopt) const;
    [[nodiscard]] Reply send(const std::string &method, const std::string &path, const std::string &body,
                             const std::optional<std::string> &token = std::nullopt,
                             const std::string &content_type = "application/json",
                             const HeaderList &extra = {}) const;
    [[nodiscard]] Reply post(const std::string &path, const Json &body,
                             const std::optional<std::string> &token = std::nullopt) const;
    [[nodiscard]] Reply upload(const std::string &token, const std::string &orquidea_id,
                               const std::string &bytes, const std::string &filename = "foto.jpg",
                               const HeaderList &extra = {}) const;
    /// Signs in and passes the master password check: a session that may manage accounts.
    [[nodiscard]] std::string unlocked_login() const;

    /// Logs in (the fixture's administrator by default) and returns the token.
    [[nodiscard]] std::string login(const std::string &email = kAdminEmail,
                                    const std::string &password = kAdminPassword) const;

    void advance_clock(std::chrono::seconds by) { m_offset += by.count(); }

    [[nodiscard]] const std::filesystem::path &data_dir() const { return m_dir; }
    /// Where the server keeps its data: the folder's SQLite file, or a database of its own on the
    /// test PostgreSQL server (see postgres_under_test()).
    [[nodiscard]] const db::Location &location() const { return m_location; }
    /// A new connection to the server's database.
    [[nodiscard]] std::unique_ptr<db::Database> open_database() const { return db::connect(m_location); }
    /// The running server's shared state (its kept lists, its database connections).
    [[nodiscard]] AppContext &app() const { return m_server->context(); }
    [[nodiscard]] int port() const { return m_port; }
    /// A new connection, from the given loopback address.
    [[nodiscard]] std::unique_ptr<TlsClient> client(const std::string &local_address = "127.0.0.1") const;
    /// Stops the server and waits for its loop to end.
    void stop();

private:
    std::filesystem::path m_dir;
    db::Location m_location;
    std::string m_postgres_name; ///< the database made for this server, dropped with it
    std::atomic<std::int64_t> m_offset{0};
    std::unique_ptr<ZefaServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

/// The PostgreSQL server the tests run against, when this test program runs for that engine
/// (ZEFA_TEST_DATABASE=postgresql): the URL of ZEFA_TEST_POSTGRES_URL, without a database name.
/// Without it those runs skip every test, unless ZEFA_TEST_REQUIRE_POSTGRES asks them to fail.
[[nodiscard]] std::optional<std::string> postgres_under_test();

/// A new empty database on the test PostgreSQL server; returns its URL.
[[nodiscard]] std::string create_test_database(const std::string &server_url, const std::string &name);
void drop_test_database(const std::string &server_url, const std::string &name);

/// Checks the shape of a refusal: the status, an "error" text, and — for anything but 401 —
/// a message the client shows as it is, so it must not contain the words that the client
/// reads as an expired session ("inv", "expirado", "no autorizado").
void expect_refusal(const Reply &reply, int status);

/// The multipart/form-data body of a photo upload, and its content type.
std::pair<std::string, std::string> upload_body(const std::string &orquidea_id, const std::string &bytes,
                                                const std::string &filename);

/// Bytes that start like an image of each kind.
std::string tiny_png();
std::string tiny_jpeg();

} // namespace zefa::test
