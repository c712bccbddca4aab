#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http/request.h"
#include "http/response.h"
#include "http/trusted_proxies.h"

namespace zefa {

/// The limits that keep one client from holding the server: every one is enforced while the
/// request is read, before any handler runs.
struct HttpLimits
{
    std::size_t max_connections = 1024;
    std::size_t max_connections_per_address = 64;
    std::size_t max_header_bytes = 16 * 1024;
    std::size_t max_header_fields = 64;
    std::size_t max_requests_per_connection = 1000;
    /// Bodies being read or handled at once may hold at most this many bytes together.
    std::size_t body_memory_budget = std::size_t{160} * 1024 * 1024;
    std::chrono::milliseconds handshake_deadline{10'000};
    /// From the moment the server waits for a request until its whole head has arrived; it also
    /// ends an idle kept-alive connection.
    std::chrono::milliseconds head_deadline{10'000};
    std::chrono::milliseconds body_deadline{60'000};
    std::chrono::milliseconds write_deadline{60'000};
    /// How long a stop waits for answers still being prepared.
    std::chrono::milliseconds stop_grace{3'000};
    int io_threads = 2;
    int worker_threads = 8;
    /// Password checks (Argon2id, 64 MiB each) run on their own threads: at most this many at once.
    int password_threads = 2;
    std::size_t max_waiting_password_checks = 32;
    /// Reverse proxies of one's own: their X-Forwarded-For names the client a request stands for,
    /// and the cap on connections per address leaves them out (every client comes through them).
    TrustedProxies trusted_proxies;
};

/// Which threads run a request's handler.
enum class Lane { General, Password };

/// What the application decides from a request's head, before any byte of its body is read.
struct Admission
{
    std::optional<Response> refusal; ///< answer this instead
    std::size_t body_limit = 0;
    Lane lane = Lane::General;
};

/// One line of the access log: never a token, a query value or a body.
struct AccessRecord
{
    std::string remote_addr;
    std::string method;
    std::string target; ///< the path, with query names but no values
    int status = 0;
    std::uint64_t bytes = 0;
    std::chrono::microseconds elapsed{0};
};

/// The application behind the HTTP core.
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;
    /// Called with the head only. With has_body it runs on a worker thread and may look at the
    /// database (a token check); without a body it runs inline and must not block.
    virtual Admission admit(const Request &head, bool has_body) = 0;
    /// Produces the answer; runs on a thread of the admitted lane.
    virtual Response handle(Request &request) = 0;
    /// An answer that is ready without waiting for anything (one kept in memory), given at once
    /// on the I/O thread instead of a worker's; nullopt sends the request to handle(). Called for
    /// admitted requests without a body; must not block.
    virtual std::optional<Response> answer_at_once(const Request & /*request*/) { return std::nullopt; }
    /// Hands over an answer prepared elsewhere: called once, from any thread; nullopt sends the
    /// request to handle() after all.
    using Delivery = std::function<void(std::optional<Response>)>;
    /// Called on the I/O thread when answer_at_once had nothing; must not block. True when the
    /// answer comes later (one another request is preparing, or one that waits for a check of
    /// its own): `deliver` is kept and called once it is ready,
    /// while the connection waits without holding a thread; until then the request stays as it
    /// is and the handler may still set its fields for handle(). False sends the request to
    /// handle() and drops `deliver` uncalled.
    virtual bool answer_later(Request & /*request*/, const Delivery & /*deliver*/) { return false; }
    /// The answer the core gives by itself: 400, 413, 415, 431, 503 ...
    virtual Response refusal(int status, const Request &head) = 0;
};

struct TlsFiles
{
    std::filesystem::path certificate_chain;
    std::filesystem::path private_key;
};

/// HTTPS/1.1 over Boost.Beast: one coroutine per connection on a few I/O threads, handlers on
/// worker threads, explicit limits on connections, heads, bodies and time.
class HttpServer
{
public:
    using AccessLog = std::function<void(const AccessRecord &)>;

    HttpServer(RequestHandler &handler, const TlsFiles &tls, HttpLimits limits, AccessLog log);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    /// Binds and listens; port 0 picks a free port. Returns the port; throws on failure.
    int bind(const std::string &host, int port);
    /// Serves until stop(); returns false when the server could not run.
    bool run();
    /// Stops accepting, closes every connection and lets run() return promptly. Any thread.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zefa
