#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zefa::test {

using Json = nlohmann::json;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct CaseLess
{
    bool operator()(const std::string &a, const std::string &b) const;
};

/// An answer as the tests look at it.
struct Reply
{
    int status = 0;
    Json body; ///< discarded when the body is not JSON
    std::string raw;
    std::map<std::string, std::string, CaseLess> headers;

    [[nodiscard]] std::string header(const std::string &name) const;
    [[nodiscard]] std::string error() const;
};

/// A blocking HTTPS/1.1 client on one connection, verifying the server against a CA file. It
/// can also send bytes as they are, to play a malformed or slow client.
class TlsClient
{
public:
    /// Connects from the given loopback address (127.0.0.x) to 127.0.0.1:port.
    TlsClient(int port, const std::filesystem::path &ca, const std::string &local_address = "127.0.0.1");
    ~TlsClient();
    TlsClient(const TlsClient &) = delete;
    TlsClient &operator=(const TlsClient &) = delete;

    [[nodiscard]] bool connected() const;
    /// Whether answers are parsed into Reply::body (on by default); a load client measuring
    /// the server turns it off.
    void set_parse_json(bool parse);
    /// Sends a request with a Content-Length body and reads its answer; status 0 when the
    /// connection failed or closed first.
    Reply request(const std::string &method, const std::string &target, const HeaderList &headers = {},
                  const std::string &body = {});
    /// Sends bytes as they are; false when the connection is gone.
    bool send_raw(std::string_view bytes);
    /// Reads one answer; nullopt when the connection closed (or nothing came in time).
    std::optional<Reply> read_reply(std::chrono::milliseconds wait = std::chrono::seconds(30));
    /// True when the server closed the connection within the wait.
    bool closed_by_server(std::chrono::milliseconds wait);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// "METHOD target HTTP/1.1" with Host, the given headers and, unless one is given, Content-Length.
[[nodiscard]] std::string request_text(const std::string &method, const std::string &target,
                                       const HeaderList &headers, const std::string &body);

} // namespace zefa::test
