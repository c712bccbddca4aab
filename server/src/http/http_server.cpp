#include "http/http_server.h"

#include <fcntl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "http/connection_slots.h"
#include "http/file_range_body.h"

namespace zefa {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using Stream = beast::ssl_stream<beast::tcp_stream>;
using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReadBufferBytes = 64 * 1024;
/// The largest plaintext one TLS record carries.
constexpr std::size_t kTlsRecordBytes = 16 * 1024;
constexpr std::size_t kMaxLingerBytes = 4 * 1024 * 1024;
constexpr std::chrono::seconds kLingerTime{1};
constexpr std::chrono::seconds kMaxLingerTime{5};
constexpr const char *kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

/// One accepted connection: its TLS stream and the slot it holds against the caps.
class Connection
{
public:
    Connection(tcp::socket socket, ssl::context &tls, std::unique_ptr<ConnectionSlots::Slot> slot,
               std::string address, std::uint64_t id)
        : stream(std::move(socket), tls), remote_addr(std::move(address)), id(id), m_slot(std::move(slot))
    {}

    /// Closes the socket from any thread; pending reads and writes end at once.
    void close_soon(const std::shared_ptr<Connection> &self)
    {
        asio::post(stream.get_executor(), [self] { beast::get_lowest_layer(self->stream).close(); });
    }

    /// Gives the reads and writes from now on `limit` to finish, until disarm(); past that the
    /// server's deadline sweep closes the connection. One time per connection looked at by one
    /// sweep costs far less than a timer armed and cancelled around every read and write (each a
    /// change to the I/O threads' shared, locked timer queue).
    void expire_after(SteadyClock::duration limit)
    {
        m_deadline.store((SteadyClock::now() + limit).time_since_epoch().count(), std::memory_order_relaxed);
    }
    void disarm() { m_deadline.store(kNoDeadline, std::memory_order_relaxed); }
    [[nodiscard]] bool overdue(SteadyClock::time_point now) const
    {
        return m_deadline.load(std::memory_order_relaxed) <= now.time_since_epoch().count();
    }

    /// From the sweep (any thread): closes the connection on its own strand if it is still
    /// overdue there (its reads may have finished and its deadline moved on meanwhile).
    void close_if_overdue(const std::shared_ptr<Connection> &self)
    {
        asio::post(stream.get_executor(), [self] {
            if (!self->overdue(SteadyClock::now()))
                return;
            self->m_timed_out = true;
            beast::get_lowest_layer(self->stream).close();
        });
    }
    /// On the connection's strand: whether a deadline closed it.
    [[nodiscard]] bool timed_out() const { return m_timed_out; }

    Stream stream;
    beast::flat_buffer buffer{kReadBufferBytes};
    const std::string remote_addr;
    const std::uint64_t id;

private:
    static constexpr SteadyClock::rep kNoDeadline = std::numeric_limits<SteadyClock::rep>::max();

    std::unique_ptr<ConnectionSlots::Slot> m_slot;
    std::atomic<SteadyClock::rep> m_deadline{kNoDeadline};
    bool m_timed_out = false;
};

/// The deadline of one stretch of reads and writes on a connection, lifted when it ends: the
/// time a handler takes is never counted against it.
class IoDeadline
{
public:
    IoDeadline(Connection &connection, SteadyClock::duration limit) : m_connection(connection)
    {
        m_connection.expire_after(limit);
    }
    ~IoDeadline() { m_connection.disarm(); }
    IoDeadline(const IoDeadline &) = delete;
    IoDeadline &operator=(const IoDeadline &) = delete;

private:
    Connection &m_connection;
};

ssl::context make_tls_context(const TlsFiles &files)
{
    ssl::context context(ssl::context::tls_server);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use |
                        ssl::context::no_compression);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    // TLS 1.2 only with forward secrecy and authenticated encryption: no CBC suite (padding
    // oracles such as LUCKY13), no static RSA key exchange. TLS 1.3 keeps its own suites.
    if (SSL_CTX_set_cipher_list(context.native_handle(), kTls12Ciphers) != 1)
        throw std::runtime_error("the TLS library knows none of the TLS 1.2 suites offered");
    // Idle connections give their TLS buffers back: hundreds of them stay cheap.
    SSL_CTX_set_mode(context.native_handle(), SSL_MODE_RELEASE_BUFFERS);
    beast::error_code ec;
    context.use_certificate_chain_file(files.certificate_chain.string(), ec);
    if (!ec)
        context.use_private_key_file(files.private_key.string(), ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(context.native_handle()) != 1) {
        throw std::runtime_error("cannot load the TLS certificate " + files.certificate_chain.string() +
                                 " and its key " + files.private_key.string());
    }
    return context;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// Runs f on the pool and resumes the awaiting coroutine on its own executor with f's result.
/// Plain callbacks, not a nested coroutine: the result travels by value and nothing is shared
/// with a coroutine frame.
template<typename F>
auto run_on(asio::thread_pool &pool, F f)
{
    using Result = std::invoke_result_t<F>;
    auto initiate = [&pool, f = std::move(f)](auto handler) mutable {
        auto work = asio::make_work_guard(asio::get_associated_executor(handler));
        asio::post(pool, [f = std::move(f), handler = std::move(handler), work = std::move(work)]() mutable {
            Result result = f();
            const auto home = work.get_executor();
            asio::post(home, [handler = std::move(handler), result = std::move(result)]() mutable {
                std::move(handler)(std::move(result));
            });
        });
    };
    return asio::async_initiate<const asio::use_awaitable_t<> &, void(Result)>(std::move(initiate),
                                                                               use_awaitable);
}

template<typename Body>
void copy_fields(http::response<Body> &message, const Response &res)
{
    for (const auto &[name, value] : res.headers.fields())
        message.insert(name, value);
}

/// Where a request stands once its head has been read and checked.
struct HeadVerdict
{
    std::optional<int> refusal; ///< a status the core answers with by itself
    bool has_body = false;
    std::uint64_t declared_length = 0;
};

} // namespace

class HttpServer::Impl
{
public:
    Impl(RequestHandler &handler, const TlsFiles &tls, HttpLimits limits, AccessLog log)
        : m_handler(handler), m_limits(limits), m_log(std::move(log)),
          m_slots(limits.max_connections, limits.max_connections_per_address),
          m_budget(limits.body_memory_budget), m_ioc(limits.io_threads), m_tls(make_tls_context(tls)),
          m_acceptor(m_ioc), m_workers(static_cast<std::size_t>(limits.worker_threads)),
          m_passwords(static_cast<std::size_t>(limits.password_threads))
    {}

    ~Impl()
    {
        m_workers.join();
        m_passwords.join();
    }

    int bind(const std::string &host, int port)
    {
        beast::error_code ec;
        const auto address = asio::ip::make_address(host, ec);
        if (ec)
            throw std::runtime_error("cannot listen on " + host + ": not an IP address");
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
        m_acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            m_acceptor.bind(endpoint, ec);
        if (!ec)
            m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec)
            throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                     ec.message());
        return m_acceptor.local_endpoint().port();
    }

    bool run()
    {
        if (!m_acceptor.is_open())
            return false;
        asio::co_spawn(m_ioc, accept_loop(), asio::detached);
        asio::co_spawn(m_sweep_timer.get_executor(), sweep_deadlines(), asio::detached);
        std::vector<std::thread> threads;
        for (int i = 1; i < m_limits.io_threads; ++i)
            threads.emplace_back([this] { run_io(); });
        std::thread watchdog([this] { stop_when_overdue(); });
        run_io();
        for (auto &thread : threads)
            thread.join();
        {
            const std::lock_guard lock(m_stop_mutex);
            m_finished = true;
        }
        m_stop_changed.notify_all();
        watchdog.join();
        return true;
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_stop_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
            m_stop_requested.store(true, std::memory_order_relaxed);
        }
        m_stop_changed.notify_all();
        asio::post(m_ioc, [this] {
            beast::error_code ignored;
            m_acceptor.close(ignored);
            close_all_connections();
        });
        asio::post(m_sweep_timer.get_executor(), [this] { m_sweep_timer.cancel(); });
    }

private:
    void run_io()
    {
        for (;;) {
            try {
                m_ioc.run();
                return;
            } catch (const std::exception &) {
                // A coroutine's fault must not end the I/O thread; its connection is gone already.
            }
        }
    }

    /// After a stop, answers still being prepared get a short grace; then the loop ends anyway.
    void stop_when_overdue()
    {
        std::unique_lock lock(m_stop_mutex);
        m_stop_changed.wait(lock, [this] { return m_stopping || m_finished; });
        if (m_finished)
            return;
        if (!m_stop_changed.wait_for(lock, m_limits.stop_grace, [this] { return m_finished; }))
            m_ioc.stop();
    }

    /// Asked on every request: an atomic read, not a lock all I/O threads take.
    [[nodiscard]] bool stopping() const { return m_stop_requested.load(std::memory_order_relaxed); }

    /// How often the deadlines are looked at: a tenth of the shortest one, so that none is
    /// overrun by more than about a tenth.
    [[nodiscard]] static std::chrono::milliseconds sweep_period(const HttpLimits &limits)
    {
        const auto shortest = std::min({limits.handshake_deadline, limits.head_deadline, limits.body_deadline,
                                        limits.write_deadline,
                                        std::chrono::duration_cast<std::chrono::milliseconds>(kLingerTime)});
        return std::clamp(shortest / 10, std::chrono::milliseconds(5), std::chrono::milliseconds(100));
    }

    /// Closes the connections whose reads or writes have overrun their deadline.
    awaitable<void> sweep_deadlines()
    {
        const auto period = sweep_period(m_limits);
        std::vector<std::shared_ptr<Connection>> overdue;
        while (!stopping()) {
            m_sweep_timer.expires_after(period);
            beast::error_code ec;
            co_await m_sweep_timer.async_wait(asio::redirect_error(use_awaitable, ec));
            const auto now = SteadyClock::now();
            {
                const std::lock_guard lock(m_registry_mutex);
                for (const auto &[id, weak] : m_registry) {
                    if (auto connection = weak.lock(); connection && connection->overdue(now))
                        overdue.push_back(std::move(connection));
                }
            }
            for (const auto &connection : overdue)
                connection->close_if_overdue(connection);
            overdue.clear();
        }
    }

    void close_all_connections()
    {
        const std::lock_guard lock(m_registry_mutex);
        for (const auto &[id, weak] : m_registry) {
            if (const auto connection = weak.lock())
                connection->close_soon(connection);
        }
    }

    void enrol(const std::shared_ptr<Connection> &connection)
    {
        const std::lock_guard lock(m_registry_mutex);
        m_registry.emplace(connection->id, connection);
    }

    void withdraw(std::uint64_t id)
    {
        const std::lock_guard lock(m_registry_mutex);
        m_registry.erase(id);
    }

    awaitable<void> accept_loop()
    {
        std::uint64_t next_id = 0;
        for (;;) {
            beast::error_code ec;
            tcp::socket socket = co_await m_acceptor.async_accept(asio::make_strand(m_ioc),
                                                                  asio::redirect_error(use_awaitable, ec));
            if (stopping() || !m_acceptor.is_open())
                co_return;
            if (ec) {
                // Out of descriptors or a connection reset before it was taken: pause briefly.
                asio::steady_timer pause(m_ioc, std::chrono::milliseconds(50));
                co_await pause.async_wait(asio::redirect_error(use_awaitable, ec));
                continue;
            }
            const std::string address = socket.remote_endpoint(ec).address().to_string();
            auto slot = ec ? nullptr : m_slots.try_open(address, !m_limits.trusted_proxies.trusts(address));
            if (!slot) {
                socket.close(ec);
                continue;
            }
            socket.set_option(tcp::no_delay(true), ec);
            auto connection =
                std::make_shared<Connection>(std::move(socket), m_tls, std::move(slot), address, ++next_id);
            enrol(connection);
            asio::co_spawn(connection->stream.get_executor(), serve_connection(connection), asio::detached);
        }
    }

    awaitable<void> serve_connection(std::shared_ptr<Connection> connection)
    {
        auto &tcp_stream = beast::get_lowest_layer(connection->stream);
        beast::error_code ec;
        {
            const IoDeadline deadline(*connection, m_limits.handshake_deadline);
            co_await connection->stream.async_handshake(ssl::stream_base::server,
                                                        asio::redirect_error(use_awaitable, ec));
        }
        bool healthy = !ec;
        for (std::size_t served = 0; healthy && !stopping(); ++served) {
            auto serving = serve_request(*connection, served + 1 >= m_limits.max_requests_per_connection);
            healthy = co_await std::move(serving);
        }
        if (healthy && !stopping()) {
            const IoDeadline deadline(*connection, kLingerTime);
            co_await connection->stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
        }
        tcp_stream.close();
        withdraw(connection->id);
    }

    /// Reads, handles and answers one request; false when the connection must end.
    awaitable<bool> serve_request(Connection &connection, bool last_allowed)
    {
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(m_limits.max_header_bytes));
        parser.body_limit(boost::none); // each route's own limit is set once the head is known
        beast::error_code ec;
        {
            const IoDeadline deadline(connection, m_limits.head_deadline);
            co_await http::async_read_header(connection.stream, connection.buffer, parser,
                                             asio::redirect_error(use_awaitable, ec));
        }
        const auto started = SteadyClock::now();
        // Shared with the worker threads, which may outlive this frame when a stop cuts it short.
        const auto request = std::make_shared<Request>();
        request->remote_addr = connection.remote_addr;
        if (ec == http::error::header_limit) {
            auto refusing = refuse_and_close(connection, 431, *request, 11, started);
            co_await std::move(refusing);
            co_return false;
        }
        if (ec) {
            // A timeout, a closed or reset connection, or bytes that are not HTTP.
            if (!connection.timed_out() && ec != http::error::end_of_stream && ec != asio::error::eof &&
                ec != asio::error::operation_aborted && ec != ssl::error::stream_truncated &&
                parser.got_some()) {
                auto refusing = refuse_and_close(connection, 400, *request, 11, started);
                co_await std::move(refusing);
            }
            co_return false;
        }
        const unsigned version = parser.get().version();
        const bool keep_alive = parser.get().keep_alive() && !last_allowed;
        request->method = std::string(parser.get().method_string());
        const HeadVerdict verdict = check_head(parser, *request);
        request->remote_addr = m_limits.trusted_proxies.client_address(connection.remote_addr, request->headers);
        if (verdict.refusal) {
            auto refusing = refuse_and_close(connection, *verdict.refusal, *request, version, started);
            co_await std::move(refusing);
            co_return false;
        }
        // Every awaitable below is a named local: GCC 12 may destroy twice a temporary with a
        // destructor that lives inside a co_await expression (a shared_ptr copy, a Response).
        Admission admission;
        if (verdict.has_body) {
            auto admitting = run_on(m_workers, [this, request] { return m_handler.admit(*request, true); });
            admission = co_await std::move(admitting);
        } else {
            admission = m_handler.admit(*request, false);
        }
        if (admission.refusal && verdict.has_body) {
            auto refusing =
                refuse_and_close(connection, std::move(*admission.refusal), *request, version, started);
            co_await std::move(refusing);
            co_return false;
        }
        if (admission.refusal) {
            auto answering =
                answer(connection, std::move(*admission.refusal), *request, version, keep_alive, started);
            const bool more = co_await std::move(answering);
            co_return more;
        }
        std::size_t reserved = 0;
        if (verdict.has_body) {
            auto reading = read_body(connection, parser, admission.body_limit, verdict, *request, reserved);
            const auto refused = co_await std::move(reading);
            if (refused) {
                auto refusing = refuse_and_close(connection, *refused, *request, version, started);
                co_await std::move(refusing);
                co_return false;
            }
            request->body = std::move(parser.get().body());
        }
        std::optional<Response> ready;
        if (!verdict.has_body)
            ready = m_handler.answer_at_once(*request);
        if (!verdict.has_body && !ready) {
            auto waiting = wait_for_answer(request);
            ready = co_await std::move(waiting);
        }
        Response response;
        if (ready) {
            response = std::move(*ready);
        } else {
            auto handling = handle(request, admission.lane);
            response = co_await std::move(handling);
        }
        if (reserved > 0)
            m_budget.give_back(reserved);
        request->body.clear();
        auto answering = answer(connection, std::move(response), *request, version, keep_alive, started);
        const bool more = co_await std::move(answering);
        co_return more;
    }

    /// Fills the request from the head and refuses what no route may receive.
    HeadVerdict check_head(const http::request_parser<http::string_body> &parser, Request &request) const
    {
        const auto &head = parser.get();
        HeadVerdict verdict;
        if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > m_limits.max_header_fields) {
            verdict.refusal = 431;
            return verdict;
        }
        for (const auto &field : head)
            request.headers.add(field.name_string(), field.value());
        if (!request.set_target(head.target())) {
            verdict.refusal = 400;
            return verdict;
        }
        const auto length = parser.content_length();
        verdict.has_body = parser.chunked() || (length && *length > 0);
        verdict.declared_length = length.value_or(0);
        if (const std::string *coding = request.headers.find("Content-Encoding");
            coding && !equals_ignoring_case(trimmed(*coding), "identity")) {
            // Encoded bodies are never inflated: their real size is unknown until it is too late.
            verdict.refusal = 415;
        } else if (const std::string *transfer = request.headers.find("Transfer-Encoding");
                   transfer && !equals_ignoring_case(trimmed(*transfer), "chunked")) {
            verdict.refusal = 501;
        }
        return verdict;
    }

    /// Reads the body within the route's limit, the memory budget and the body deadline. Returns
    /// a status to refuse with, or nullopt when the body is in the parser.
    awaitable<std::optional<int>> read_body(Connection &connection,
                                            http::request_parser<http::string_body> &parser,
                                            std::size_t limit, const HeadVerdict &verdict,
                                            const Request &request, std::size_t &reserved)
    {
        if (verdict.declared_length > limit)
            co_return 413;
        const std::size_t wanted =
            parser.chunked() ? limit : static_cast<std::size_t>(verdict.declared_length);
        if (!m_budget.try_take(wanted))
            co_return 503;
        reserved = wanted;
        parser.body_limit(limit);
        beast::error_code ec;
        if (const std::string *expect = request.headers.find("Expect");
            expect && equals_ignoring_case(trimmed(*expect), "100-continue")) {
            http::response<http::empty_body> go_on{http::status::continue_, parser.get().version()};
            const IoDeadline deadline(connection, m_limits.write_deadline);
            co_await http::async_write(connection.stream, go_on, asio::redirect_error(use_awaitable, ec));
        }
        if (!ec) {
            const IoDeadline deadline(connection, m_limits.body_deadline);
            co_await http::async_read(connection.stream, connection.buffer, parser,
                                      asio::redirect_error(use_awaitable, ec));
        }
        if (!ec)
            co_return std::nullopt;
        m_budget.give_back(reserved);
        reserved = 0;
        co_return ec == http::error::body_limit ? 413 : 408;
    }

    /// The answer another request is preparing, when the handler has one to wait for: the
    /// coroutine is resumed on its own executor when it is ready; nullopt at once otherwise.
    awaitable<std::optional<Response>> wait_for_answer(std::shared_ptr<Request> request)
    {
        auto initiate = [this, request](auto handler) {
            using Handler = decltype(handler);
            struct Waiting
            {
                Handler handler;
                asio::executor_work_guard<asio::associated_executor_t<Handler>> work;
            };
            auto work = asio::make_work_guard(asio::get_associated_executor(handler));
            auto waiting = std::make_shared<Waiting>(Waiting{std::move(handler), std::move(work)});
            const auto resume = [waiting](std::optional<Response> answer) {
                const auto home = waiting->work.get_executor();
                asio::post(home, [waiting, answer = std::move(answer)]() mutable {
                    std::move(waiting->handler)(std::move(answer));
                    waiting->work.reset();
                });
            };
            if (!m_handler.answer_later(*request, resume))
                resume(std::nullopt);
        };
        return asio::async_initiate<const asio::use_awaitable_t<> &, void(std::optional<Response>)>(
            std::move(initiate), use_awaitable);
    }

    awaitable<Response> handle(std::shared_ptr<Request> request, Lane lane)
    {
        if (lane == Lane::General) {
            auto running = run_on(m_workers, [this, request] { return guarded_handle(*request); });
            Response response = co_await std::move(running);
            co_return response;
        }
        if (m_waiting_passwords.fetch_add(1) >= m_limits.max_waiting_password_checks) {
            m_waiting_passwords.fetch_sub(1);
            co_return m_handler.refusal(503, *request);
        }
        auto running = run_on(m_passwords, [this, request] { return guarded_handle(*request); });
        Response response = co_await std::move(running);
        m_waiting_passwords.fetch_sub(1);
        co_return response;
    }

    Response guarded_handle(Request &request)
    {
        try {
            return m_handler.handle(request);
        } catch (const std::exception &) {
            return m_handler.refusal(500, request);
        }
    }

    awaitable<void> refuse_and_close(Connection &connection, int status, const Request &request,
                                     unsigned version, SteadyClock::time_point started)
    {
        auto refusing =
            refuse_and_close(connection, m_handler.refusal(status, request), request, version, started);
        co_await std::move(refusing);
    }

    awaitable<void> refuse_and_close(Connection &connection, Response response, const Request &request,
                                     unsigned version, SteadyClock::time_point started)
    {
        response.close = true;
        auto answering = answer(connection, std::move(response), request, version, false, started);
        co_await std::move(answering);
        auto lingering = linger(connection);
        co_await std::move(lingering);
    }

    /// Reads and drops what a refused client is still sending for a moment, so that it reads the
    /// refusal instead of a reset connection. Bounded in bytes and in time.
    awaitable<void> linger(Connection &connection)
    {
        const auto give_up = SteadyClock::now() + kMaxLingerTime;
        std::array<char, 16 * 1024> sink{};
        std::size_t dropped = 0;
        beast::error_code ec;
        const IoDeadline deadline(connection, kLingerTime);
        while (!ec && dropped < kMaxLingerBytes && SteadyClock::now() < give_up) {
            connection.expire_after(kLingerTime);
            dropped += co_await connection.stream.async_read_some(asio::buffer(sink),
                                                                  asio::redirect_error(use_awaitable, ec));
        }
    }

    /// Writes the answer; true when the connection may carry another request.
    awaitable<bool> answer(Connection &connection, Response response, const Request &request,
                           unsigned version, bool keep_alive, SteadyClock::time_point started)
    {
        keep_alive = keep_alive && !response.close && !stopping();
        const IoDeadline deadline(connection, m_limits.write_deadline);
        beast::error_code ec;
        const int status = response.status;
        if (response.file) {
            const int fd = ::open(response.file->path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                response = m_handler.refusal(404, request);
            } else {
                http::response<FileRangeBody> message;
                message.version(version);
                message.result(static_cast<unsigned>(status));
                copy_fields(message, response);
                message.body() = FileRangeBody::value_type(fd, response.file->offset, response.file->length);
                message.keep_alive(keep_alive);
                message.prepare_payload();
                co_await http::async_write(connection.stream, message,
                                           asio::redirect_error(use_awaitable, ec));
                log(request, status, response.file->length, started);
                co_return !ec && keep_alive;
            }
        }
        // A text body, built for this answer or shared with others (a kept list): sent in place.
        const std::string_view text = response.text();
        http::response<http::span_body<const char>> message;
        message.version(version);
        message.result(static_cast<unsigned>(response.status));
        copy_fields(message, response);
        message.body() = http::span_body<const char>::value_type(text.data(), text.size());
        message.keep_alive(keep_alive);
        message.prepare_payload();
        auto writing = write_in_whole_records(connection, message);
        ec = co_await std::move(writing);
        log(request, response.status, text.size(), started);
        co_return !ec && keep_alive;
    }

    /// Writes a text answer in TLS records filled to the brim: the head travels in the first
    /// record with the body's first bytes. Beast's writer would give the head a small record (and a
    /// send) of its own whenever head and body together exceed one record.
    awaitable<beast::error_code> write_in_whole_records(Connection &connection,
                                                        const http::response<http::span_body<const char>> &message)
    {
        const http::fields::writer head(message.base(), message.version(), message.result_int());
        const std::string_view body(message.body().data(), message.body().size());
        const std::size_t head_size = beast::buffer_bytes(head.get());
        const std::size_t in_first = std::min(body.size(), kTlsRecordBytes - std::min(head_size, kTlsRecordBytes));
        std::string first(head_size + in_first, '\0');
        asio::buffer_copy(asio::buffer(first), head.get());
        body.copy(first.data() + head_size, in_first);
        beast::error_code ec;
        co_await asio::async_write(connection.stream, asio::buffer(first), asio::redirect_error(use_awaitable, ec));
        if (!ec && in_first < body.size()) {
            // Whole records again: the TLS stream writes one record per step, as much as fits.
            const auto rest = body.substr(in_first);
            co_await asio::async_write(connection.stream, asio::buffer(rest.data(), rest.size()),
                                       asio::redirect_error(use_awaitable, ec));
        }
        co_return ec;
    }

    void log(const Request &request, int status, std::uint64_t bytes,
             SteadyClock::time_point started) const
    {
        if (!m_log)
            return;
        m_log(AccessRecord{
            request.remote_addr, request.method.empty() ? "-" : request.method,
            request.path.empty() ? "-" : request.loggable_target(), status, bytes,
            std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - started)});
    }

    RequestHandler &m_handler;
    const HttpLimits m_limits;
    const AccessLog m_log;
    ConnectionSlots m_slots;
    ByteBudget m_budget;
    std::atomic<std::size_t> m_waiting_passwords{0};
    std::mutex m_registry_mutex;
    std::map<std::uint64_t, std::weak_ptr<Connection>> m_registry;
    std::mutex m_stop_mutex;
    std::condition_variable m_stop_changed;
    bool m_stopping = false;
    bool m_finished = false;
    std::atomic<bool> m_stop_requested{false};
    // Declared last, destroyed first: the pools finish before the I/O context goes away.
    asio::io_context m_ioc;
    ssl::context m_tls;
    tcp::acceptor m_acceptor;
    asio::steady_timer m_sweep_timer{asio::make_strand(m_ioc)};
    asio::thread_pool m_workers;
    asio::thread_pool m_passwords;
};

HttpServer::HttpServer(RequestHandler &handler, const TlsFiles &tls, HttpLimits limits, AccessLog log)
    : m_impl(std::make_unique<Impl>(handler, tls, limits, std::move(log)))
{}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string &host, int port)
{
    return m_impl->bind(host, port);
}

bool HttpServer::run()
{
    return m_impl->run();
}

void HttpServer::stop()
{
    m_impl->stop();
}

} // namespace zefa
