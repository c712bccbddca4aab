// The floor the load benchmark compares zefa-server with: an HTTPS/1.1 server on the same stack
// (Boost.Beast and Asio coroutines, OpenSSL, the same certificate, two I/O threads) that answers
// every request with one constant body read from a file at start, and does nothing else.
//   zefa-constant-https --port P --cert FILE --key FILE --body FILE [--threads N] [--header "Name: value"]...
// Each --header is added to every answer (a Content-Encoding of a coded body, its Vary).
// Prints "listening on https://127.0.0.1:PORT" once it accepts connections; stops on SIGINT/SIGTERM.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

struct Options
{
    int port = 0;
    std::string cert;
    std::string key;
    std::string body_file;
    int threads = 2;
    std::vector<std::pair<std::string, std::string>> headers;
};

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    // The file is copied byte for byte, which matters for a body that is already compressed.
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Serves one connection until the client leaves, an error occurs or keep-alive ends. The coroutine
// owns the stream, but body and options are references kept across suspensions, so the caller must
// keep both alive for as long as connections can run.
awaitable<void> serve(beast::ssl_stream<beast::tcp_stream> stream, const std::string &body,
                      const Options &options)
{
    beast::error_code ec;
    // redirect_error puts failures into ec instead of throwing; after a failed handshake the loop
    // is skipped and the socket closed.
    co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
    // Declared outside the loop because a read may take in bytes of the next request, which the
    // following pass must find here.
    beast::flat_buffer buffer;
    while (!ec) {
        // A fresh request for each pass, so no fields or body carry over from the previous one.
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request, asio::redirect_error(use_awaitable, ec));
        if (ec)
            break;
        // The span body only points at the shared bytes, so no answer copies the body, however
        // large it is.
        http::response<http::span_body<const char>> response{http::status::ok, request.version()};
        response.set(http::field::content_type, "application/json; charset=utf-8");
        response.set(http::field::cache_control, "no-store");
        response.set("X-Content-Type-Options", "nosniff");
        // These come after the fixed fields and set replaces, so a given Content-Type overrides
        // the one above, and a name given twice keeps its last value.
        for (const auto &[name, value] : options.headers)
            response.set(name, value);
        response.body() = http::span_body<const char>::value_type(body.data(), body.size());
        response.keep_alive(request.keep_alive());
        // Derives Content-Length from the body, so it has to follow the body assignment.
        response.prepare_payload();
        co_await http::async_write(stream, response, asio::redirect_error(use_awaitable, ec));
        if (!request.keep_alive())
            break;
    }
    beast::get_lowest_layer(stream).close();
}

awaitable<void> accept_loop(tcp::acceptor &acceptor, ssl::context &tls, const std::string &body,
                            const Options &options)
{
    for (;;) {
        beast::error_code ec;
        // Each accepted socket gets its own strand: the handlers of one connection never run at
        // the same time, although several threads run the context, and the coroutine needs no
        // locks.
        tcp::socket socket = co_await acceptor.async_accept(asio::make_strand(acceptor.get_executor()),
                                                            asio::redirect_error(use_awaitable, ec));
        if (ec)
            co_return;
        // Sends small writes at once instead of letting Nagle's algorithm delay them, which would
        // distort measured latencies. A failure here is ignored.
        socket.set_option(tcp::no_delay(true), ec);
        // Taken before the socket is moved into the stream; it is the connection's strand, on
        // which the coroutine must run.
        auto executor = socket.get_executor();
        asio::co_spawn(executor, serve(beast::ssl_stream<beast::tcp_stream>(std::move(socket), tls), body, options),
                       asio::detached);
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // Arguments are read in pairs, so a last name without a value is ignored, as are unknown
    // names.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        // A header is split at its first colon and the spaces after it are dropped: in "Vary:
        // Accept-Encoding" the colon is at 4 and the value starts at 6. With nothing after the
        // colon the search finds no position, and min turns that into the text's length, giving an
        // empty value.
        if (name == "--port")
            options.port = std::stoi(value);
        else if (name == "--cert")
            options.cert = value;
        else if (name == "--key")
            options.key = value;
        else if (name == "--body")
            options.body_file = value;
        else if (name == "--threads")
            options.threads = std::max(1, std::stoi(value));
        else if (const auto colon = value.find(':'); name == "--header" && colon != std::string::npos)
            options.headers.emplace_back(value.substr(0, colon),
                                         value.substr(std::min(value.size(), value.find_first_not_of(' ', colon + 1))));
    }
    // The port may be left out: 0 lets the system choose a free one, and the line printed later
    // shows which.
    if (options.cert.empty() || options.key.empty() || options.body_file.empty()) {
        std::cerr << "usage: zefa-constant-https --port P --cert FILE --key FILE --body FILE [--threads N]"
                     " [--header \"Name: value\"]...\n";
        return 2;
    }
    try {
        // Body and TLS context are declared before the io_context, so they are destroyed after it
        // and after the suspended connections it still holds, which refer to them.
        const std::string body = read_file(options.body_file);
        ssl::context tls(ssl::context::tls_server);
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3);
        SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
        tls.use_certificate_chain_file(options.cert);
        tls.use_private_key_file(options.key, ssl::context::pem);

        asio::io_context ioc(options.threads);
        tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                  static_cast<unsigned short>(options.port)));
        asio::signal_set signals(ioc, SIGINT, SIGTERM);
        // Stopping makes every run() return without waiting for open connections, so the joins
        // below can finish.
        signals.async_wait([&ioc](const beast::error_code &, int) { ioc.stop(); });
        asio::co_spawn(ioc, accept_loop(acceptor, tls, body, options), asio::detached);
        // The acceptor is already listening, so a client may connect as soon as it reads this;
        // endl flushes it even into a pipe.
        std::cout << "listening on https://127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
        std::vector<std::thread> threads;
        // Starts at 1 because the main thread is one of the I/O threads; with --threads 1 no other
        // is created.
        for (int i = 1; i < options.threads; ++i)
            threads.emplace_back([&ioc] { ioc.run(); });
        ioc.run();
        for (auto &thread : threads)
            thread.join();
    } catch (const std::exception &error) {
        std::cerr << "zefa-constant-https: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
