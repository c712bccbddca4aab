// Who may do what: the token check on every administrator route, token storage and expiry,
// the login and master password checks, the slowing of repeated failures, and the TLS
// versions and suites a client may connect with.
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>

#include "store/db.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

// Drives live servers as callers with no token, a wrong one, a valid one or an expired one, and
// checks what each may do. Each test of the Security fixture gets its own server, because failed
// logins, open sessions and a moved clock would otherwise carry over. Some tests also open the
// database to see what was really stored. The TLS test goes below HTTP and makes its own
// handshakes, one per offer. Routes are checked from the table below, so a new administrator route
// is covered only once it has a row there.
struct Route
{
    std::string method;
    std::string path;
};

// Every write and every administrator read, scripts and fallback paths alike.
const Route kAdminRoutes[] = {
    {"POST", "/api/eventos_create.php"},
    {"POST", "/api/eventos_update.php"},
    {"POST", "/api/eventos_delete.php"},
    {"DELETE", "/api/eventos/1"},
    {"POST", "/api/orquideas_create_full.php"},
    {"POST", "/api/orquideas_update_full.php"},
    {"POST", "/api/orquideas_delete.php"},
    {"DELETE", "/api/orquideas/1"},
    {"POST", "/api/orquidea_upload_foto.php"},
    {"POST", "/api/orquidea_foto_delete.php"},
    {"DELETE", "/api/orquidea-fotos/1"},
    {"POST", "/api/posts_create.php"},
    {"POST", "/api/posts"},
    {"POST", "/api/posts_update.php"},
    {"PUT", "/api/posts/1"},
    {"PATCH", "/api/posts/1"},
    {"POST", "/api/posts/1/update"},
    {"POST", "/api/posts_delete.php"},
    {"DELETE", "/api/posts/1"},
    {"GET", "/api/admin_users_list.php"},
    {"POST", "/api/admin_users_create.php"},
    {"POST", "/api/admin_users_update.php"},
    {"POST", "/api/admin_users_delete.php"},
    {"POST", "/api/admin_master_check.php"},
};

class Security : public ::testing::Test
{
protected:
    void SetUp() override { server = std::make_unique<ServerFixture>(); }
    void TearDown() override { server.reset(); }

    // Returns the answer without judging it, since callers expect success, refusal or lockout. A
    // wrong password counts towards the lockout.
    [[nodiscard]] Reply login_attempt(const std::string &password) const
    {
        return server->post("/api/admin_login.php",
                            {{"email", ServerFixture::kAdminEmail}, {"password", password}});
    }

    std::unique_ptr<ServerFixture> server;
};

TEST_F(Security, EveryAdministratorRouteNeedsAValidToken)
{
    const std::string token = server->login();
    for (const auto &route : kAdminRoutes) {
        SCOPED_TRACE(route.method + " " + route.path);
        // The empty object lacks the fields a write needs, so getting 401 and not 400 shows that
        // the token is checked before the body.
        expect_refusal(server->send(route.method, route.path, "{}"), 401);
        expect_refusal(server->send(route.method, route.path, "{}", std::string("not-a-token")), 401);
        const Reply with_token = server->send(route.method, route.path, "{}", token);
        // With a valid token the route may still refuse the empty body or the id, so the test asks
        // only that the answer isn't 401.
        EXPECT_NE(with_token.status, 401) << with_token.raw;
    }
}

TEST_F(Security, EitherHeaderCarriesTheToken)
{
    const std::string token = server->unlocked_login();
    // Uses the bare client so that each request sets its own header and nothing else supplies the
    // token.
    const auto cli = server->client();
    EXPECT_EQ(cli->request("GET", "/api/admin_users_list.php", {{"X-Auth-Token", token}}).status, 200);
    EXPECT_EQ(cli->request("GET", "/api/admin_users_list.php", {{"Authorization", "Bearer " + token}}).status,
              200);
    // The word Bearer with nothing after it is no token, and below a valid token under the Basic
    // scheme is refused as well.
    EXPECT_EQ(cli->request("GET", "/api/admin_users_list.php", {{"Authorization", "Bearer "}}).status, 401);
    EXPECT_EQ(cli->request("GET", "/api/admin_users_list.php", {{"Authorization", "Basic " + token}}).status,
              401);
}

TEST_F(Security, TokensAreRandomStoredAsDigestsAndExpire)
{
    const std::string first = server->login();
    const std::string second = server->login();
    EXPECT_NE(first, second);
    EXPECT_GE(first.size(), 43U);
    {
        // The inner scope closes the statement and the database before the requests that follow.
        const auto db = server->open_database();
        auto stmt = db->prepare("SELECT token_hash FROM sessions");
        int rows = 0;
        while (stmt.step()) {
            ++rows;
            EXPECT_NE(stmt.text_at(0), first);
            EXPECT_NE(stmt.text_at(0), second);
        }
        // One row per login; this also proves that the loop above had rows to compare.
        EXPECT_EQ(rows, 2);
    }
    // The token still works after 11 hours and is dead after 11 + 2 = 13. The requests made at
    // hour 11 didn't extend it, so its life is counted from the login and not from its last use.
    server->advance_clock(std::chrono::hours(11));
    EXPECT_EQ(server->get("/api/eventos_list.php", first).status, 200);
    // The event list above is public and would answer without a token; this route does check it,
    // so anything but 401 means the session is alive.
    EXPECT_NE(server->post("/api/eventos_create.php", Json::object(), first).status, 401);
    server->advance_clock(std::chrono::hours(2));
    expect_refusal(server->post("/api/eventos_create.php", Json::object(), first), 401);
}

TEST_F(Security, LoginAnswersTokenOnlyForRightCredentials)
{
    const Reply ok = login_attempt(ServerFixture::kAdminPassword);
    ASSERT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.body["token"].is_string());
    EXPECT_EQ(ok.body["admin"]["email"], ServerFixture::kAdminEmail);
    expect_refusal(login_attempt("wrong-password"), 403);
    // An unknown address gets the same status as a wrong password, so the status doesn't tell
    // which addresses have an account.
    expect_refusal(server->post("/api/admin_login.php", {{"email", "nadie@zefa.test"}, {"password", "x"}}),
                   403);
    // Empty fields, and a number where text belongs, are malformed requests and not wrong
    // credentials, hence 400.
    expect_refusal(server->post("/api/admin_login.php", {{"email", ""}, {"password", ""}}), 400);
    expect_refusal(server->post("/api/admin_login.php", {{"email", 5}, {"password", "x"}}), 400);
}

TEST_F(Security, RepeatedFailedLoginsAreRefusedForAWhile)
{
    for (int i = 0; i < 5; ++i)
        expect_refusal(login_attempt("wrong-" + std::to_string(i)), 403);
    // The password is right this time, yet after five failures the answer is 429: the lockout
    // takes precedence over correct credentials.
    const Reply locked = login_attempt(ServerFixture::kAdminPassword);
    expect_refusal(locked, 429);
    EXPECT_NE(locked.error().find("15 minutos"), std::string::npos) << locked.error();
    // Sixteen minutes is just past the fifteen that the message names.
    server->advance_clock(std::chrono::minutes(16));
    EXPECT_EQ(login_attempt(ServerFixture::kAdminPassword).status, 200);
}

TEST_F(Security, MasterPasswordIsCheckedAgainstItsHash)
{
    const std::string token = server->login();
    EXPECT_EQ(
        server->post("/api/admin_master_check.php", {{"password", ServerFixture::kMasterPassword}}, token)
            .status,
        200);
    // The administrator's own password is valid for login but doesn't pass as the master password.
    expect_refusal(
        server->post("/api/admin_master_check.php", {{"password", ServerFixture::kAdminPassword}}, token),
        403);
    expect_refusal(server->post("/api/admin_master_check.php", {{"password", 1234}}, token), 400);
    // With the refused administrator password above, these make five 403 answers; after them even
    // the right master password gets 429.
    for (int i = 0; i < 4; ++i) {
        expect_refusal(server->post("/api/admin_master_check.php", {{"password", "nope"}}, token), 403);
    }
    expect_refusal(
        server->post("/api/admin_master_check.php", {{"password", ServerFixture::kMasterPassword}}, token),
        429);

    const auto db = server->open_database();
    auto stmt = db->prepare("SELECT value FROM settings WHERE key = 'master_password_hash'");
    ASSERT_TRUE(stmt.step());
    // An encoded Argon2id hash starts with this prefix, so the setting holds a hash and not the
    // password.
    EXPECT_EQ(stmt.text_at(0).rfind("$argon2id$", 0), 0U);
}

TEST_F(Security, LogoutEndsOnlyTheCallersSessionAndCanBeRepeated)
{
    const std::string token = server->unlocked_login();
    // A second session for the same account, kept open to show that logging out ends one token and
    // not all of the account's.
    const std::string other = server->login();
    ASSERT_EQ(server->get("/api/admin_users_list.php", token).status, 200);

    const Reply first = server->send("POST", "/api/admin_logout.php", "", token);
    EXPECT_EQ(first.status, 200) << first.raw;
    expect_refusal(server->get("/api/admin_users_list.php", token), 401);
    expect_refusal(server->post("/api/eventos_create.php", Json::object(), token), 401);
    // The empty body may be refused for its content, so any status but 401 shows that this session
    // still lives.
    EXPECT_NE(server->post("/api/eventos_create.php", Json::object(), other).status, 401);

    // Repeated, with an unknown token, or with none: the same answer, and nothing else ends.
    EXPECT_EQ(server->send("POST", "/api/admin_logout.php", "", token).status, 200);
    EXPECT_EQ(server->send("POST", "/api/admin_logout.php", "{}", std::string("not-a-token")).status, 200);
    EXPECT_EQ(server->send("POST", "/api/admin_logout.php", "").status, 200);
    EXPECT_NE(server->post("/api/eventos_create.php", Json::object(), other).status, 401);
    const auto cli = server->client();
    // Ends the second session through the X-Auth-Token header, with no body given.
    EXPECT_EQ(cli->request("POST", "/api/admin_logout.php", {{"X-Auth-Token", other}}).status, 200);
    expect_refusal(server->post("/api/eventos_create.php", Json::object(), other), 401);

    const auto db = server->open_database();
    auto stmt = db->prepare("SELECT COUNT(*) FROM sessions");
    ASSERT_TRUE(stmt.step());
    // Both sessions were ended, so no row may remain: logging out deletes the session, and the
    // repeated or unknown logouts left nothing behind.
    EXPECT_EQ(stmt.int_at(0), 0);
}

TEST_F(Security, EveryAnswerForbidsContentSniffing)
{
    // One route that exists, one unknown script and one path outside the API, so error answers
    // have to carry the header too.
    for (const std::string &path :
         std::vector<std::string>{"/api/eventos_list.php", "/api/nothing.php", "/nothing"}) {
        const Reply reply = server->get(path);
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << path;
    }
}

/// A TLS client offering only the given version and TLS 1.2 suites.
struct TlsOffer
{
    int version;
    std::string ciphers; ///< TLS 1.2 and older suites (OpenSSL names)
    // Whether the handshake is expected to succeed.
    bool accepted;
};

/// The suite the server chose for the offer, or an empty text when it refused the handshake.
std::string negotiated_suite(const ServerFixture &server, const TlsOffer &offer)
{
    namespace asio = boost::asio;
    namespace ssl = asio::ssl;
    asio::io_context ioc;
    ssl::context tls(ssl::context::tls_client);
    // Trusts only the server's own authority. A certificate that didn't verify would also fail the
    // handshake and look like a refusal.
    tls.load_verify_file((server.data_dir() / "ca.pem").string());
    tls.set_verify_mode(ssl::verify_peer);
    // The same version as minimum and maximum leaves the client nothing to fall back to, so the
    // result speaks for that version alone.
    SSL_CTX_set_min_proto_version(tls.native_handle(), offer.version);
    SSL_CTX_set_max_proto_version(tls.native_handle(), offer.version);
    // Security level 0 lets this client offer what a current library would no longer offer.
    if (SSL_CTX_set_cipher_list(tls.native_handle(), (offer.ciphers + ":@SECLEVEL=0").c_str()) != 1)
        return "unknown suites";
    // A stream takes its settings from the context when it is created, so the versions and suites
    // have to be set before this line.
    ssl::stream<asio::ip::tcp::socket> stream(ioc, tls);
    boost::system::error_code ec;
    stream.lowest_layer().connect(
        {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())}, ec);
    // Errors are collected in ec instead of thrown. A failed connection skips the handshake, and
    // either failure returns empty text.
    if (!ec)
        stream.handshake(ssl::stream_base::client, ec);
    if (ec)
        return {};
    return SSL_get_cipher_name(stream.native_handle());
}

TEST(Tls, OnlyTls12WithForwardSecrecyAndAeadOrTls13AreAccepted)
{
    const ServerFixture server;
    // The cipher list governs TLS 1.2 and older only; TLS 1.3 suites are configured separately, so
    // "DEFAULT" in the last row is just a valid value. In the row with two suites the client puts
    // the CBC one first, so the server must pass over the client's first choice.
    const TlsOffer offers[] = {
        {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA:ECDHE-ECDSA-AES128-SHA256:"
                         "ECDHE-ECDSA-AES256-SHA384:ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA:AES128-SHA:AES256-SHA",
         false},
        {TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-GCM-SHA384:DHE-RSA-AES128-GCM-SHA256", false},
        {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {TLS1_2_VERSION, "ECDHE-ECDSA-AES256-GCM-SHA384", true},
        {TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
        // What a client offers by default: the CBC suites it also lists are never chosen.
        {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {TLS1_1_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
        {TLS1_3_VERSION, "DEFAULT", true},
    };
    for (const TlsOffer &offer : offers) {
        const std::string suite = negotiated_suite(server, offer);
        SCOPED_TRACE(offer.ciphers + " over version " + std::to_string(offer.version));
        // A list OpenSSL can't read comes back as "unknown suites", which isn't empty. A row
        // expecting a refusal then fails, and doesn't pass merely because the client had nothing
        // to offer.
        EXPECT_EQ(!suite.empty(), offer.accepted) << suite;
        // TLS 1.3 defines only AEAD suites, so the name needs checking for TLS 1.2 alone. There a
        // CBC suite such as ECDHE-ECDSA-AES128-SHA contains neither GCM nor CHACHA20.
        if (offer.accepted && offer.version == TLS1_2_VERSION) {
            const bool aead = suite.find("GCM") != std::string::npos || suite.find("CHACHA20") != std::string::npos;
            EXPECT_TRUE(aead) << suite;
        }
    }
}

} // namespace
} // namespace zefa::test
