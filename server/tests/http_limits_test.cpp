// The HTTP core's limits, seen from a client: photo ranges, encoded and oversized bodies (chunked
// too), header limits, the head deadline, connection caps, checks made before a body is read,
// and a stop that does not wait for slow clients.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace zefa::test {
namespace {

// Drives a running server through real client connections and checks what a client sees when a
// request reaches a limit: the status, the headers and whether the connection ends. The suite
// setup starts one server with low limits, logs in, and creates an exhibition, an entry in it and
// a photo of that entry, in that order since the later ones need the ids of the earlier. The tests
// then share the static server, token, photo bytes and photo path. The tests of slow and capped
// connections use loopback addresses of their own, so their count is not mixed with the default
// client's. The stop test has a server to itself, because it ends it.
class HttpLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ServerFixture>(false, [](ServeOptions &options) {
            options.limits.head_deadline = std::chrono::milliseconds(500);
            options.limits.max_connections_per_address = 6;
        });
        token = server->login();
        const Json evento =
            server->post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, token).body;
        const Json entry = server
                               ->post("/api/orquideas_create_full.php",
                                      {{"evento_id", evento["id"]},
                                       {"orquidea", {{"genero", "C"}}},
                                       {"premios", Json::array()}},
                                      token)
                               .body;
        photo = tiny_jpeg();
        // The path in the upload's answer gets a slash in front, since a request target has to
        // start with one. If the upload was refused there is no such string, get() throws, and the
        // suite fails here instead of in a test about ranges.
        photo_path =
            "/" +
            server->upload(token, entry["orquidea_id"].dump(), photo).body["file_path"].get<std::string>();
    }
    static void TearDownTestSuite() { server.reset(); }

    static Reply get_range(const std::string &range)
    {
        return server->client()->request("GET", photo_path, {{"Range", range}});
    }

    static inline std::unique_ptr<ServerFixture> server;
    static inline std::string token;
    static inline std::string photo;
    static inline std::string photo_path;
};

TEST_F(HttpLimits, PhotosAnswerOneRangeAtMost)
{
    const std::string size = std::to_string(photo.size());
    const Reply whole = server->get(photo_path);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.raw, photo);
    EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");

    // Both ends of a byte range count, so 0-9 is ten bytes and matches substr(0, 10). The form
    // "-4" further down means the last four bytes, not a start offset.
    const Reply head = get_range("bytes=0-9");
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.raw, photo.substr(0, 10));
    EXPECT_EQ(head.header("Content-Range"), "bytes 0-9/" + size);
    EXPECT_EQ(get_range("bytes=-4").raw, photo.substr(photo.size() - 4));

    // The header asks for the whole photo 2001 times in 8 + 2000 * 3 = 6008 bytes. That has to
    // stay within the header limits, or the answer would be a 431 and say nothing about ranges.
    std::string many = "bytes=0-";
    for (int i = 0; i < 2000; ++i)
        many += ",0-";
    const Reply several = get_range(many);
    EXPECT_EQ(several.status, 200) << "several ranges get the whole file once";
    EXPECT_EQ(several.raw, photo);

    // The first byte asked for is one past the end: a photo of N bytes has offsets 0 to N - 1. The
    // refusal still tells the client the real length, after the asterisk.
    const Reply beyond = get_range("bytes=" + size + "-");
    expect_refusal(beyond, 416);
    EXPECT_EQ(beyond.header("Content-Range"), "bytes */" + size);
}

TEST_F(HttpLimits, EncodedBodiesAreRefusedUnread)
{
    // These 64 equal bytes are no gzip stream, so a 415 that names the header shows the refusal
    // came from the header and not from a failed decoding.
    const Reply gzip = server->send("POST", "/api/admin_login.php", std::string(64, '\x1f'), std::nullopt,
                                    "application/json", {{"Content-Encoding", "gzip"}});
    expect_refusal(gzip, 415);
    EXPECT_NE(gzip.error().find("Content-Encoding"), std::string::npos) << gzip.error();
    // "identity" means no encoding at all, so this request has to get as far as the login, whose
    // answer to wrong credentials is 403.
    const Reply identity = server->send("POST", "/api/admin_login.php", R"({"email":"a@b.c","password":"x"})",
                                        std::nullopt, "application/json", {{"Content-Encoding", "identity"}});
    EXPECT_EQ(identity.status, 403) << identity.raw;
}

TEST_F(HttpLimits, ChunkedBodiesAreHeldToTheRouteLimitWhileRead)
{
    // Writes a whole chunked request as text. It carries no Content-Length, so the server cannot
    // refuse it by its head and has to count the bytes as they arrive.
    const auto chunked = [](const std::string &target, const std::string &body, const HeaderList &extra) {
        std::string text = "POST " + target +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                           "Transfer-Encoding: chunked\r\n";
        for (const auto &[name, value] : extra)
            text += name + ": " + value + "\r\n";
        text += "\r\n";
        // A chunk is its size in hex, a line end, the bytes and another line end; 60000 bytes are
        // announced as "ea60". The oversized login body of 1,148,576 bytes makes 20 chunks, the
        // last one of 8576. An empty body skips the loop and leaves just the closing zero chunk.
        for (std::size_t at = 0; at < body.size(); at += 60000) {
            const std::string piece = body.substr(at, 60000);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            text += size + piece + "\r\n";
        }
        return text + "0\r\n\r\n";
    };
    // Each request is written out before its connection opens: this fixture's head deadline is
    // short, and an idle connection is closed when it passes, however long the text took to make.
    const std::string login = chunked(
        "/api/admin_login.php",
        Json{{"email", ServerFixture::kAdminEmail}, {"password", ServerFixture::kAdminPassword}}.dump(), {});
    auto small = server->client();
    small->send_raw(login);
    EXPECT_EQ(small->read_reply()->status, 200) << "a small chunked body is read as usual";

    const std::string oversized = chunked("/api/admin_login.php", std::string(1024 * 1024 + 100'000, 'x'), {});
    auto large = server->client();
    large->send_raw(oversized);
    const auto refused = large->read_reply();
    ASSERT_TRUE(refused);
    expect_refusal(*refused, 413);
    EXPECT_NE(refused->error().find("1 MB"), std::string::npos);

    // Uploads may be larger, but not beyond the photo limit.
    const std::string photo_too_big = chunked(
        "/api/orquidea_upload_foto.php", std::string(11 * 1024 * 1024, 'x'), {{"Authorization", "Bearer " + token}});
    auto upload = server->client();
    upload->send_raw(photo_too_big);
    const auto too_big = upload->read_reply();
    ASSERT_TRUE(too_big);
    expect_refusal(*too_big, 413);
}

TEST_F(HttpLimits, TooManyOrTooLargeHeadersGet431)
{
    // A hundred short headers come to about 1500 bytes, less than the single 2000-byte value
    // accepted below, so it is their number that is refused and not their size.
    HeaderList many;
    for (int i = 0; i < 100; ++i)
        many.emplace_back("X-Extra-" + std::to_string(i), "1");
    expect_refusal(server->client()->request("GET", "/api/eventos_list.php", many), 431);
    expect_refusal(
        server->client()->request("GET", "/api/eventos_list.php", {{"X-Large", std::string(20000, 'a')}}),
        431);
    EXPECT_EQ(server->client()
                  ->request("GET", "/api/eventos_list.php", {{"X-Fine", std::string(2000, 'a')}})
                  .status,
              200);
}

TEST_F(HttpLimits, AdministratorBodiesAreNotReadWithoutAValidToken)
{
    auto client = server->client();
    // Only the head: a server that waited for the 5 MB body would never answer.
    client->send_raw("POST /api/orquidea_upload_foto.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 5000000\r\n\r\n");
    const auto reply = client->read_reply(std::chrono::seconds(10));
    ASSERT_TRUE(reply);
    expect_refusal(*reply, 401);
    // The announced 5,000,000 bytes were not read, so the connection cannot carry another request:
    // whatever came next would be taken for the body.
    EXPECT_TRUE(client->closed_by_server(std::chrono::seconds(10)));
}

TEST_F(HttpLimits, ASlowHeadIsCutOffWhileOthersAreServed)
{
    auto slow = server->client("127.0.0.7");
    // The text ends after a header line, without the empty line that closes a head, so the server
    // is left waiting for more.
    ASSERT_TRUE(slow->send_raw("GET /api/eventos_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    EXPECT_EQ(server->get("/api/eventos_list.php").status, 200);
    EXPECT_TRUE(slow->closed_by_server(std::chrono::seconds(10))) << "the head deadline ends the connection";
}

TEST_F(HttpLimits, EachStretchOfReadingHasItsOwnDeadline)
{
    // The body comes in pieces over longer than the head deadline: reading it runs under the body
    // deadline, and the connection then waits for its next request under the head deadline again.
    auto client = server->client("127.0.0.8");
    const std::string body = R"({"nombre":"Lenta","fecha":"2024-02-02"})";
    std::string head = "POST /api/eventos_create.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: application/json\r\nAuthorization: Bearer ";
    head += token;
    head += "\r\nContent-Length: ";
    head += std::to_string(body.size());
    head += "\r\n\r\n";
    ASSERT_TRUE(client->send_raw(head));
    // The 39 bytes go out as pieces of 10, 10, 10 and 9, with 200 ms before each. That is 800 ms
    // in all, past the 500 ms head deadline.
    for (std::size_t at = 0; at < body.size(); at += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(client->send_raw(body.substr(at, 10)));
    }
    const auto reply = client->read_reply(std::chrono::seconds(10));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->raw;
    EXPECT_TRUE(client->closed_by_server(std::chrono::seconds(10))) << "idle after its answer: the head deadline";
}

TEST_F(HttpLimits, ConnectionsPerAddressAreCapped)
{
    std::vector<std::unique_ptr<TlsClient>> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(server->client("127.0.0.9"));
        ASSERT_TRUE(held.back()->connected());
    }
    EXPECT_FALSE(server->client("127.0.0.9")->connected())
        << "a seventh connection from one address is refused";
    EXPECT_EQ(server->client("127.0.0.10")->request("GET", "/api/eventos_list.php").status, 200);
    // Destroying the clients closes their connections, but the server learns of it a little later;
    // the pause gives it time to free the slots before the next connection is counted.
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server->client("127.0.0.9")->request("GET", "/api/eventos_list.php").status, 200)
        << "closed connections give their slots back";
}

TEST(HttpStop, EndsHeldConnectionsWithoutWaitingForThem)
{
    // With five minutes for the head, a connection found closed within five seconds was ended by
    // the stop and not by its deadline.
    ServerFixture server(
        false, [](ServeOptions &options) { options.limits.head_deadline = std::chrono::minutes(5); });
    auto slow = server.client();
    ASSERT_TRUE(slow->send_raw("GET /api/eventos_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    auto idle = server.client();
    ASSERT_TRUE(idle->connected());
    server.stop(); // returns once the server's loop has ended, the held connections included
    EXPECT_TRUE(slow->closed_by_server(std::chrono::seconds(5)));
    EXPECT_TRUE(idle->closed_by_server(std::chrono::seconds(5)));
}

} // namespace
} // namespace zefa::test
