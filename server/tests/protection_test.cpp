// Protections of accounts and data: failed-password counting per address and per account, the
// master check that unlocks account management, control characters in texts, and writes that
// happen once per Idempotency-Key.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server_fixture.h"

namespace zefa::test {
namespace {

// GoogleTest builds a new fixture object for every test, so each one starts its own server and
// signs in again. Failure counts, clock jumps and stored keys are therefore set up within the test
// that needs them.
class Protection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ServerFixture>();
        token = server->unlocked_login();
        // The second account lets the tests tell a lock on an address from a lock on an account. A
        // fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without that
        // account.
        ASSERT_EQ(server
                      ->post("/api/admin_users_create.php",
                             {{"nombre", "Otra"}, {"email", kOther}, {"password", kOtherPassword}}, token)
                      .status,
                  200);
    }
    void TearDown() override { server.reset(); }

    [[nodiscard]] int login_from(const std::string &address, const std::string &email,
                                 const std::string &password) const
    {
        const Json body = {{"email", email}, {"password", password}};
        return server->client(address)
            ->request("POST", "/api/admin_login.php", {{"Content-Type", "application/json"}}, body.dump())
            .status;
    }

    static constexpr const char *kOther = "otra@zefa.test";
    static constexpr const char *kOtherPassword = "otra-clave-1";
    std::unique_ptr<ServerFixture> server;
    std::string token;
};

TEST_F(Protection, FailuresCountPerAddressAndASuccessClearsOnlyItsAccount)
{
    const std::string admin = ServerFixture::kAdminEmail;
    // Four failures stay one short of the address limit of five, so the sign-in to the other
    // account that follows still goes through.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login_from("127.0.0.2", admin, "mala"), 403);
    // The attacker's own account signs in fine, but that forgives nothing of the other account.
    EXPECT_EQ(login_from("127.0.0.2", kOther, kOtherPassword), 200);
    // This is the fifth failure from the address. Had the success just before cleared the address
    // count, it would be only the first, and the next attempt would get 200 instead of 429.
    EXPECT_EQ(login_from("127.0.0.2", admin, "mala"), 403);
    // The password is right here, so the 429 can only come from the lock and not from the
    // credentials.
    EXPECT_EQ(login_from("127.0.0.2", admin, ServerFixture::kAdminPassword), 429);
    EXPECT_EQ(login_from("127.0.0.2", kOther, kOtherPassword), 429)
        << "the address is locked for every account";
    // The admin account has five failures by now, half of the ten that lock an account in the next
    // test, so a new address still gets in.
    EXPECT_EQ(login_from("127.0.0.3", admin, ServerFixture::kAdminPassword), 200)
        << "other addresses are not";
}

TEST_F(Protection, FailuresFromManyAddressesLockTheAccount)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(login_from("127.0.1." + std::to_string(i + 1), kOther, "mala"), 403);
    // This address has no failures yet and the password is right, so 429 shows that the account
    // itself is locked.
    EXPECT_EQ(login_from("127.0.2.1", kOther, kOtherPassword), 429);
    EXPECT_EQ(login_from("127.0.2.1", ServerFixture::kAdminEmail, ServerFixture::kAdminPassword), 200)
        << "other accounts are not locked";
    // Moves the server's clock instead of waiting. After 16 minutes the lock has ended, and the
    // attempt refused above has not kept it alive.
    server->advance_clock(std::chrono::minutes(16));
    EXPECT_EQ(login_from("127.0.2.1", kOther, kOtherPassword), 200);
}

TEST_F(Protection, ParallelGuessesAreCountedBeforeTheyAreChecked)
{
    std::vector<std::thread> guesses;
    std::mutex mutex;
    std::multiset<int> statuses;
    for (int i = 0; i < 16; ++i) {
        // The index is captured by value because the loop changes it while threads run. The rest
        // is captured by reference, so the threads must be joined before these locals go away.
        guesses.emplace_back([&, i] {
            const int status =
                login_from("127.0.0.4", ServerFixture::kAdminEmail, "mala-" + std::to_string(i));
            // The lock is taken only after the reply has arrived, so it guards the set without
            // making the requests wait for one another.
            const std::lock_guard lock(mutex);
            statuses.insert(status);
        });
    }
    for (auto &guess : guesses)
        guess.join();
    // Of 16 guesses, 5 are checked and 11 turned away. If failures were counted only after the
    // password check, several threads could pass the limit together and more than five would get
    // 403.
    EXPECT_EQ(statuses.count(403), 5U) << "only five guesses were checked";
    EXPECT_EQ(statuses.count(429), 11U);
}

TEST_F(Protection, AccountRoutesNeedASessionThatPassedTheMasterCheck)
{
    // Unlike the fixture's token, this session has signed in but not yet given the master
    // password.
    const std::string fresh = server->login();
    // A missing account: 404 once the session may change accounts, 403 before.
    const Json missing{{"id", 999}};
    const Reply refused = server->post("/api/admin_users_delete.php", missing, fresh);
    expect_refusal(refused, 403);
    EXPECT_NE(refused.error().find("contraseña maestra"), std::string::npos) << refused.error();
    EXPECT_EQ(server->get("/api/admin_users_list.php", fresh).status, 200)
        << "the list confirms a session for any administrator";
    EXPECT_EQ(
        server->post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, fresh).status,
        200)
        << "other administrator routes need no master check";

    // A wrong master password is refused and leaves the session as it was, which the repeated
    // deletion confirms with another 403.
    expect_refusal(server->post("/api/admin_master_check.php", {{"password", "mala"}}, fresh), 403);
    expect_refusal(server->post("/api/admin_users_delete.php", missing, fresh), 403);
    ASSERT_EQ(
        server->post("/api/admin_master_check.php", {{"password", ServerFixture::kMasterPassword}}, fresh)
            .status,
        200);
    EXPECT_EQ(server->post("/api/admin_users_delete.php", missing, fresh).status, 404);

    // The mark fades after a quarter of an hour without use.
    server->advance_clock(std::chrono::minutes(10));
    // Ten minutes is within the quarter hour, so the mark still holds. The next jump is 16 minutes
    // from this call, so even a mark renewed here has run out by then.
    EXPECT_EQ(server->post("/api/admin_users_delete.php", missing, fresh).status, 404);
    server->advance_clock(std::chrono::minutes(16));
    expect_refusal(server->post("/api/admin_users_delete.php", missing, fresh), 403);
}

TEST_F(Protection, ControlCharactersAreRefusedNamingTheField)
{
    // The length is given explicitly because a string built from the bare literal would stop at
    // the zero byte and be empty, leaving the cases below without their control character.
    const std::string nul("\0", 1);
    struct Case
    {
        std::string path;
        Json body;
        std::string member;
    };
    // Each body carries one bad character in the field named last. A hex escape takes in every hex
    // digit after it, so \x01 and \x07 rely on being followed by "@" and "<".
    const Case cases[] = {
        {"/api/eventos_create.php", {{"nombre", "Expo" + nul + "sición"}, {"fecha", "2024-01-01"}}, "nombre"},
        {"/api/eventos_create.php",
         {{"nombre", "Expo"}, {"fecha", "2024-01-01"}, {"lugar", "Sede\nNorte"}},
         "lugar"},
        {"/api/admin_users_create.php",
         {{"nombre", "X"}, {"email", "x\x01@zefa.test"}, {"password", "segura-123"}},
         "email"},
        {"/api/admin_login.php", {{"email", "admin" + nul + "@zefa.test"}, {"password", "x"}}, "email"},
        {"/api/posts_create.php",
         {{"titulo", "T"}, {"body_html", "<p>a\x07</p>"}, {"publicado_at", "2024-01-01"}},
         "body_html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path + " " + c.member);
        const Reply reply = server->post(c.path, c.body, token);
        expect_refusal(reply, 400);
        EXPECT_NE(reply.error().find("\"" + c.member + "\""), std::string::npos) << reply.error();
    }
    // Texts that are paragraphs keep their line breaks.
    const Json evento =
        server->post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, token).body;
    // The line break refused in "lugar" above is accepted in "comentarios", as is a tab.
    const Reply entry = server->post("/api/orquideas_create_full.php",
                                     {{"evento_id", evento["id"]},
                                      {"orquidea", {{"genero", "C"}, {"comentarios", "uno\ndos\tfin"}}},
                                      {"premios", Json::array()}},
                                     token);
    EXPECT_EQ(entry.status, 200) << entry.raw;
}

TEST_F(Protection, AWriteWithAKeyHappensOnce)
{
    const Json body = {{"nombre", "Una vez"}, {"fecha", "2024-01-01"}};
    const HeaderList key = {{"Idempotency-Key", "clave-1"}};
    // Sends the same body every time, so only the session and the headers differ between calls.
    const auto create = [&](const std::string &with_token, const HeaderList &headers) {
        return server->send("POST", "/api/eventos_create.php", body.dump(), with_token, "application/json",
                            headers);
    };
    const Reply first = create(token, key);
    const Reply again = create(token, key);
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body) << "the same answer, the same id";
    EXPECT_EQ(again.header("Idempotent-Replayed"), "true");

    // Asks the server for the list on each call, so the count reflects the writes made up to that
    // moment.
    const auto stored = [&] {
        int count = 0;
        const Reply list = server->get("/api/eventos_list.php");
        for (const auto &e : list.body["items"])
            count += e["nombre"] == "Una vez" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(stored(), 1);

    // Reusing a key in the same session with a different body is refused with 422 rather than
    // answered with the first reply.
    const Reply other_body = server->send("POST", "/api/eventos_create.php",
                                          Json{{"nombre", "Otra"}, {"fecha", "2024-01-01"}}.dump(), token,
                                          "application/json", key);
    expect_refusal(other_body, 422);
    EXPECT_NE(create(server->login(), key).body, first.body) << "another session's key is its own";
    EXPECT_NE(create(token, {}).body, first.body) << "no key, no repeat";
    // Three events: the first write, the one from the other session and the one without a key. The
    // replay added none.
    EXPECT_EQ(stored(), 3);
    expect_refusal(create(token, {{"Idempotency-Key", std::string(300, 'k')}}), 400);

    // A deletion repeated answers its first success instead of 404.
    const std::string path = "/api/eventos/" + first.body["id"].dump();
    const HeaderList delete_key = {{"Idempotency-Key", "borrar-1"}};
    EXPECT_EQ(server->send("DELETE", path, "", token, "application/json", delete_key).status, 200);
    EXPECT_EQ(server->send("DELETE", path, "", token, "application/json", delete_key).status, 200);
    // Without the key the deletion really runs again and finds the event gone.
    EXPECT_EQ(server->send("DELETE", path, "", token).status, 404);

    // A login is scoped by the caller's address; its key too is kept for a day.
    const std::string credentials =
        Json{{"email", ServerFixture::kAdminEmail}, {"password", ServerFixture::kAdminPassword}}.dump();
    const auto sign_in = [&] {
        return server->send("POST", "/api/admin_login.php", credentials, std::nullopt, "application/json",
                            {{"Idempotency-Key", "entrar-1"}});
    };
    const Reply signed_in = sign_in();
    // Equal tokens show that the second sign-in repeated the stored answer instead of opening
    // another session.
    EXPECT_EQ(sign_in().body["token"], signed_in.body["token"]);
    server->advance_clock(std::chrono::hours(25));
    EXPECT_NE(sign_in().body["token"], signed_in.body["token"]);
}

TEST_F(Protection, ConcurrentDuplicatesRunOnce)
{
    std::vector<std::thread> senders;
    std::mutex mutex;
    std::vector<Reply> replies;
    const Json evento =
        server->post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, token).body;
    // The order matters: the entry needs the event's id, and the uploads below need the entry's
    // id.
    const Json entry =
        server
            ->post("/api/orquideas_create_full.php",
                   {{"evento_id", evento["id"]}, {"orquidea", {{"genero", "C"}}}, {"premios", Json::array()}},
                   token)
            .body;
    for (int i = 0; i < 8; ++i) {
        senders.emplace_back([&] {
            const Reply reply = server->upload(token, entry["orquidea_id"].dump(), tiny_png(), "a.png",
                                               {{"Idempotency-Key", "subida-1"}});
            const std::lock_guard lock(mutex);
            replies.push_back(reply);
        });
    }
    for (auto &sender : senders)
        sender.join();
    for (const auto &reply : replies) {
        EXPECT_EQ(reply.status, 200) << reply.raw;
        // Any of the eight may be the one that ran, so the replies are compared with one another
        // and not with a fixed answer.
        EXPECT_EQ(reply.body, replies.front().body);
    }
    const Reply photos =
        server->get("/api/orquidea_fotos_list.php?orquidea_id=" + entry["orquidea_id"].dump());
    EXPECT_EQ(photos.body["items"].size(), 1U) << "one photo stored for eight identical uploads";
    // The list counts stored records and this counts files on disk, so a duplicate that left a
    // file without a record would still show.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &file :
         std::filesystem::directory_iterator(server->data_dir() / "uploads"))
        ++files;
    EXPECT_EQ(files, 1U);
}

} // namespace
} // namespace zefa::test
