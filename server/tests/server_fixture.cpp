#include "server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "init_data.h"
#include "jpeg_writer.h"

namespace zefa::test {

namespace {

std::filesystem::path fresh_dir()
{
    std::random_device random;
    const auto name = "zefa-server-test-" + std::to_string(random()) + std::to_string(random());
    return std::filesystem::temp_directory_path() / name;
}

Reply to_reply(const httplib::Result &result)
{
    Reply reply;
    if (!result) {
        ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.raw = result->body;
    reply.headers = result->headers;
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

httplib::Headers auth_headers(const std::optional<std::string> &token)
{
    httplib::Headers headers;
    if (token) {
        headers.emplace("Authorization", "Bearer " + *token);
        headers.emplace("X-Auth-Token", *token);
    }
    return headers;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::string Reply::header(const std::string &name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string Reply::error() const
{
    if (!body.is_object() || !body.contains("error") || !body["error"].is_string())
        return {};
    return body["error"].get<std::string>();
}

ServerFixture::ServerFixture(bool demo) : m_dir(fresh_dir())
{
    InitOptions init;
    init.data_dir = m_dir;
    init.admin_email = kAdminEmail;
    init.admin_password = kAdminPassword;
    init.master_password = kMasterPassword;
    init.demo = demo;
    init.password_cost = PasswordCost::minimal();
    initialize_data_dir(init);

    ServeOptions serve;
    serve.data_dir = m_dir;
    serve.worker_threads = 16;
    serve.password_cost = PasswordCost::minimal();
    serve.clock = [this] { return std::chrono::system_clock::now() + std::chrono::seconds(m_offset.load()); };
    m_server = std::make_unique<ZefaServer>(serve);
    m_port = m_server->bind("127.0.0.1", 0);
    m_thread = std::thread([this] { m_server->run(); });
    for (int i = 0; i < 200 && get("/api/eventos_list.php").status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServerFixture::~ServerFixture()
{
    m_server->stop();
    m_thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::unique_ptr<httplib::SSLClient> ServerFixture::client() const
{
    auto cli = std::make_unique<httplib::SSLClient>("127.0.0.1", m_port);
    cli->set_ca_cert_path((m_dir / "ca.pem").c_str());
    cli->enable_server_certificate_verification(true);
    cli->set_read_timeout(30, 0);
    // Paths are sent exactly as written, "+" for a space included, as the desktop client does.
    cli->set_url_encode(false);
    return cli;
}

Reply ServerFixture::get(const std::string &path, const std::optional<std::string> &token) const
{
    return to_reply(client()->Get(path.c_str(), auth_headers(token)));
}

Reply ServerFixture::send(const std::string &method, const std::string &path, const std::string &body,
                          const std::optional<std::string> &token, const std::string &content_type) const
{
    const auto cli = client();
    const auto headers = auth_headers(token);
    if (method == "POST")
        return to_reply(cli->Post(path.c_str(), headers, body, content_type.c_str()));
    if (method == "PUT")
        return to_reply(cli->Put(path.c_str(), headers, body, content_type.c_str()));
    if (method == "PATCH")
        return to_reply(cli->Patch(path.c_str(), headers, body, content_type.c_str()));
    if (method == "DELETE")
        return to_reply(cli->Delete(path.c_str(), headers, body, content_type.c_str()));
    return to_reply(cli->Get(path.c_str(), headers));
}

Reply ServerFixture::post(const std::string &path, const Json &body,
                          const std::optional<std::string> &token) const
{
    return send("POST", path, body.dump(), token);
}

Reply ServerFixture::upload(const std::string &token, const std::string &orquidea_id,
                            const std::string &bytes, const std::string &filename) const
{
    const httplib::MultipartFormDataItems items{
        {"orquidea_id", orquidea_id, "", ""},
        {"foto", bytes, filename, "application/octet-stream"},
    };
    return to_reply(client()->Post("/api/orquidea_upload_foto.php", auth_headers(token), items));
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
    return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 29);
}

std::string tiny_jpeg()
{
    RgbImage image(4, 4);
    return encode_jpeg(image, 80);
}

} // namespace zefa::test
