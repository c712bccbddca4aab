/*
 * Turns asynchronous Boost.Beast operations into blocking calls with a time limit, for one TLS
 * connection. The constructor connects and shakes hands, and records the outcome once; sending,
 * reading and the check for a closed connection all look at that flag first and then pass their
 * operation to Impl::complete. A request is built as plain text, so tests can send exact bytes,
 * while answers go through Beast's parser and are copied into a Reply.
 */
#include "tls_client.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace zefa::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Orders names by their lower-case form, so "content-type" and "Content-Type" are the same key in
// Reply::headers.
bool CaseLess::operator()(const std::string &a, const std::string &b) const
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

std::string Reply::header(const std::string &name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string Reply::error() const
{
    // The order counts: reading a missing key of a const JSON object is undefined, so its presence
    // is checked first. An answer that is not JSON also ends here, with an empty text.
    if (!body.is_object() || !body.contains("error") || !body["error"].is_string())
        return {};
    return body["error"].get<std::string>();
}

std::string request_text(const std::string &method, const std::string &target, const HeaderList &headers,
                         const std::string &body)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Two names are equal when neither sorts before the other.
    const auto same = [](const std::string &a, const std::string &b) {
        return !CaseLess{}(a, b) && !CaseLess{}(b, a);
    };
    // A caller who gives either framing header keeps full control of it, so a test can announce a
    // length that differs from the body.
    bool framed = false;
    for (const auto &[name, value] : headers) {
        text += name + ": " + value + "\r\n";
        framed = framed || same(name, "Content-Length") || same(name, "Transfer-Encoding");
    }
    if (!framed)
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

// The stream refers to ioc and tls, so both must be declared before it and outlive it.
struct TlsClient::Impl
{
    asio::io_context ioc;
    ssl::context tls{ssl::context::tls_client};
    beast::ssl_stream<beast::tcp_stream> stream{ioc, tls};
    // Kept between reads: bytes that arrive beyond the end of one answer belong to the next.
    beast::flat_buffer buffer;
    bool ok = false;
    bool parse_json = true;

    /// Runs one asynchronous operation to its end or until the wait is over.
    template<typename Start>
    beast::error_code complete(Start start, std::chrono::milliseconds wait)
    {
        std::optional<beast::error_code> result;
        // The handshake reports only an error code, reads and writes a byte count too; the
        // trailing pack accepts both.
        start([&result](beast::error_code ec, auto...) { result = ec; });
        // A context that ran out of work stays stopped, and without the restart the next operation
        // would not run.
        ioc.restart();
        ioc.run_for(wait);
        if (!result) {
            // Closing the socket cancels the operation. The second run lets its handler finish
            // while result and the caller's buffers still exist. The connection is of no use after
            // a timeout.
            beast::get_lowest_layer(stream).close();
            ioc.restart();
            ioc.run();
            return asio::error::timed_out;
        }
        return *result;
    }
};

TlsClient::TlsClient(int port, const std::filesystem::path &ca, const std::string &local_address)
    : m_impl(std::make_unique<Impl>())
{
    auto &impl = *m_impl;
    impl.tls.load_verify_file(ca.string());
    impl.tls.set_verify_mode(ssl::verify_peer);
    impl.stream.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    // The socket is opened and bound by hand to choose the source address; port 0 leaves the
    // source port to the system. The first step that fails skips the rest and leaves ok false.
    auto &socket = beast::get_lowest_layer(impl.stream).socket();
    beast::error_code ec;
    socket.open(tcp::v4(), ec);
    if (!ec)
        socket.bind(tcp::endpoint(asio::ip::make_address(local_address), 0), ec);
    if (!ec)
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
                       ec);
    if (!ec) {
        ec = impl.complete(
            [&](auto handler) { impl.stream.async_handshake(ssl::stream_base::client, handler); },
            std::chrono::seconds(30));
    }
    impl.ok = !ec;
}

TlsClient::~TlsClient() = default;

bool TlsClient::connected() const
{
    return m_impl->ok;
}

void TlsClient::set_parse_json(bool parse)
{
    m_impl->parse_json = parse;
}

bool TlsClient::send_raw(std::string_view bytes)
{
    if (!m_impl->ok)
        return false;
    const auto ec = m_impl->complete(
        [&](auto handler) {
            // Completes only when all bytes are written or an error occurs, so the caller's view
            // needs to live no longer than this call.
            asio::async_write(m_impl->stream, asio::buffer(bytes.data(), bytes.size()), handler);
        },
        std::chrono::seconds(30));
    return !ec;
}

std::optional<Reply> TlsClient::read_reply(std::chrono::milliseconds wait)
{
    if (!m_impl->ok)
        return std::nullopt;
    http::response_parser<http::string_body> parser;
    // Raises the limit to 64 MiB, since Beast's default for responses is 8 MB.
    parser.body_limit(std::uint64_t{64} * 1024 * 1024);
    parser.skip(false);
    const auto ec = m_impl->complete(
        [&](auto handler) { http::async_read(m_impl->stream, m_impl->buffer, parser, handler); }, wait);
    if (ec)
        return std::nullopt;
    auto &message = parser.get();
    Reply reply;
    reply.status = static_cast<int>(message.result_int());
    reply.raw = std::move(message.body());
    // When a header is repeated, emplace keeps the first value.
    for (const auto &field : message)
        reply.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing. With
    // parsing off, body stays null.
    if (m_impl->parse_json)
        reply.body = Json::parse(reply.raw, nullptr, false);
    return reply;
}

Reply TlsClient::request(const std::string &method, const std::string &target, const HeaderList &headers,
                         const std::string &body)
{
    if (!send_raw(request_text(method, target, headers, body)))
        return {};
    return read_reply().value_or(Reply{});
}

bool TlsClient::closed_by_server(std::chrono::milliseconds wait)
{
    if (!m_impl->ok)
        return true;
    char byte = 0;
    const auto ec = m_impl->complete(
        [&](auto handler) { m_impl->stream.async_read_some(asio::buffer(&byte, 1), handler); }, wait);
    // A byte received means the connection is open, and so does a timeout, although the timeout
    // closes it from this side. Any other error counts as closed by the server.
    return ec && ec != asio::error::timed_out;
}

} // namespace zefa::test
