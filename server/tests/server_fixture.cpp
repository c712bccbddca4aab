/*
 * Sets up a throwaway data folder, plus a database of its own in a PostgreSQL run, and runs a real
 * server over them on a thread of the test process. The constructor initializes the data, binds,
 * starts the loop and polls until a request succeeds; the destructor stops the server before it
 * removes the data. The request helpers build on one another: post and upload go through send,
 * while send and get open a new TLS connection for each call. Environment variables choose the
 * engine.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "cli/init_data.h"
#include "demo/jpeg_writer.h"

namespace zefa::test {

namespace {

// Only picks a name under the temporary folder and creates nothing. The random numbers keep test
// programs running at the same time out of each other's data.
std::filesystem::path fresh_dir()
{
    std::random_device random;
    const auto name = "zefa-server-test-" + std::to_string(random()) + std::to_string(random());
    return std::filesystem::temp_directory_path() / name;
}

// The token travels in both headers. Without one the list stays empty and the request is
// anonymous.
HeaderList auth_headers(const std::optional<std::string> &token)
{
    HeaderList headers;
    if (token) {
        headers.emplace_back("Authorization", "Bearer " + *token);
        headers.emplace_back("X-Auth-Token", *token);
    }
    return headers;
}

std::string lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, and the bytes of accented UTF-8 letters are negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool wants_postgres()
{
    const char *engine = std::getenv("ZEFA_TEST_DATABASE");
    return engine && std::string_view(engine) == "postgresql";
}

/// Every test of a PostgreSQL run is skipped when there is no server to run it against.
class PostgresRun : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!wants_postgres() || postgres_under_test())
            return;
        if (std::getenv("ZEFA_TEST_REQUIRE_POSTGRES"))
            FAIL() << "ZEFA_TEST_POSTGRES_URL is not set, and this run must use PostgreSQL";
        GTEST_SKIP() << "ZEFA_TEST_POSTGRES_URL is not set: the PostgreSQL variant is skipped";
    }
};

// This initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] const auto *const kPostgresRun = ::testing::AddGlobalTestEnvironment(new PostgresRun);

} // namespace

std::optional<std::string> postgres_under_test()
{
    const char *url = std::getenv("ZEFA_TEST_POSTGRES_URL");
    // An empty URL counts as unset.
    if (!wants_postgres() || !url || !*url)
        return std::nullopt;
    return std::string(url);
}

std::string create_test_database(const std::string &server_url, const std::string &name)
{
    // CREATE DATABASE needs a connection to a database that already exists, hence /postgres. The
    // name goes into the SQL unquoted, so it must be a plain identifier such as zefa_test_12_34.
    db::connect(db::Location{{}, server_url + "/postgres"})->exec("CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0");
    return server_url + "/" + name;
}

void drop_test_database(const std::string &server_url, const std::string &name)
{
    // The fixture's destructor calls this, and an exception escaping from there would end the
    // program, so an error becomes a test failure instead. FORCE ends sessions still open on the
    // database, which would otherwise block the drop.
    try {
        db::connect(db::Location{{}, server_url + "/postgres"})->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (const std::exception &error) {
        ADD_FAILURE() << "cannot drop " << name << ": " << error.what();
    }
}

ServerFixture::ServerFixture(bool demo, const Tuning &tune) : m_dir(fresh_dir())
{
    m_location.sqlite_file = m_dir / "zefa.db";
    if (const auto server = postgres_under_test()) {
        std::random_device random;
        m_postgres_name = "zefa_test_" + std::to_string(random()) + "_" + std::to_string(random());
        m_location.postgres_url = create_test_database(*server, m_postgres_name);
    }
    InitOptions init;
    init.data_dir = m_dir;
    init.database = m_location.postgres_url;
    init.admin_email = kAdminEmail;
    init.admin_password = kAdminPassword;
    init.master_password = kMasterPassword;
    init.demo = demo;
    init.password_cost = PasswordCost::minimal();
    // Has to come before the server is created, which opens this same folder and database.
    initialize_data_dir(init);

    ServeOptions serve;
    serve.data_dir = m_dir;
    serve.database = m_location.postgres_url;
    serve.worker_threads = 16;
    serve.password_cost = PasswordCost::minimal();
    // Reads the offset at every call, so advance_clock takes effect on a running server. The
    // offset is atomic because the test thread changes it while server threads may read it.
    serve.clock = [this] { return std::chrono::system_clock::now() + std::chrono::seconds(m_offset.load()); };
    // Runs after the defaults are set, so a test can override any of them.
    if (tune)
        tune(serve);
    m_server = std::make_unique<ZefaServer>(serve);
    // Port 0 lets the system choose a free port. The result must be stored before the first get
    // below, which connects to m_port.
    m_port = m_server->bind("127.0.0.1", 0);
    m_thread = std::thread([this] { m_server->run(); });
    // A failed connection gives status 0 and counts as not ready yet. The pauses add up to at most
    // two seconds.
    for (int i = 0; i < 200 && get("/api/eventos_list.php").status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServerFixture::~ServerFixture()
{
    // The server goes first, so that it no longer uses the database or the folder when they are
    // removed.
    stop();
    m_server.reset();
    if (const auto server = postgres_under_test(); server && !m_postgres_name.empty())
        drop_test_database(*server, m_postgres_name);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void ServerFixture::stop()
{
    // Makes a second call harmless: a test may stop the server itself, and the destructor calls
    // this again.
    if (!m_thread.joinable())
        return;
    m_server->stop();
    m_thread.join();
}

std::unique_ptr<TlsClient> ServerFixture::client(const std::string &local_address) const
{
    return std::make_unique<TlsClient>(m_port, m_dir / "ca.pem", local_address);
}

Reply ServerFixture::get(const std::string &path, const std::optional<std::string> &token) const
{
    return client()->request("GET", path, auth_headers(token));
}

Reply ServerFixture::send(const std::string &method, const std::string &path, const std::string &body,
                          const std::optional<std::string> &token, const std::string &content_type,
                          const HeaderList &extra) const
{
    HeaderList headers = auth_headers(token);
    headers.emplace_back("Content-Type", content_type);
    // Extra headers are appended, not merged: one that repeats an earlier name is sent as a second
    // line.
    headers.insert(headers.end(), extra.begin(), extra.end());
    return client()->request(method, path, headers, body);
}

Reply ServerFixture::post(const std::string &path, const Json &body,
                          const std::optional<std::string> &token) const
{
    return send("POST", path, body.dump(), token);
}

std::pair<std::string, std::string> upload_body(const std::string &orquidea_id, const std::string &bytes,
                                                const std::string &filename)
{
    const std::string boundary = "zefa-test-boundary-7f3a";
    // The line break before each delimiter belongs to the delimiter, so the photo's bytes arrive
    // unchanged. They must not contain the boundary themselves.
    std::string body =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"orquidea_id\"\r\n\r\n" + orquidea_id +
        "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"foto\"; filename=\"" + filename +
        "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=" + boundary};
}

Reply ServerFixture::upload(const std::string &token, const std::string &orquidea_id,
                            const std::string &bytes, const std::string &filename,
                            const HeaderList &extra) const
{
    const auto [body, content_type] = upload_body(orquidea_id, bytes, filename);
    return send("POST", "/api/orquidea_upload_foto.php", body, token, content_type, extra);
}

std::string ServerFixture::unlocked_login() const
{
    const std::string token = login();
    // The check is made with the login's token, and that same token is returned.
    const Reply unlocked = post("/api/admin_master_check.php", {{"password", kMasterPassword}}, token);
    EXPECT_EQ(unlocked.status, 200) << unlocked.raw;
    return token;
}

std::string ServerFixture::login(const std::string &email, const std::string &password) const
{
    const Reply reply = post("/api/admin_login.php", {{"email", email}, {"password", password}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    return reply.body.value("token", "");
}

void expect_refusal(const Reply &reply, int status)
{
    EXPECT_EQ(reply.status, status) << reply.raw;
    EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8");
    const std::string message = reply.error();
    EXPECT_FALSE(message.empty()) << "no \"error\" text in " << reply.raw;
    // A 401 does mean a lost session, so its text may use the words refused below.
    if (status == 401)
        return;
    const std::string folded = lower(message);
    for (const char *word : {"inv", "expirado", "no autorizado"}) {
        EXPECT_EQ(folded.find(word), std::string::npos)
            << "\"" << message << "\" would read as a lost session";
    }
}

std::string tiny_png()
{
    // The length is explicit because the bytes contain zeros, at which a plain literal would end.
    // The 29 bytes are the 8-byte signature, 8 bytes of chunk length and type, and 13 of IHDR data
    // for a 1 by 1 image.
    return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 29);
}

std::string tiny_jpeg()
{
    RgbImage image(4, 4);
    return encode_jpeg(image, 80);
}

} // namespace zefa::test
