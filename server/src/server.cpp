/*
 * Runs the HTTPS side of the server: it loads the TLS files, registers the routes and turns what
 * each action returns or throws into a response. Every route goes through Router::wrap, which
 * leases a database connection, checks the session where the route is for administrators, runs the
 * action and maps exceptions to status codes. ZefaServer owns the shared AppContext and the HTTP
 * server. Its constructor prepares everything, after which bind() must succeed before run(), and
 * stop() ends run().
 */
#include "server.h"

#include <iostream>
#include <openssl/ssl.h>

#include <httplib.h>

#include "image_files.h"
#include "router.h"
#include "sessions.h"

namespace zefa {

namespace {

// One MiB (1,048,576 bytes) above the photo limit, so a photo of the largest size still fits
// together with the rest of its request body.
constexpr std::size_t kMaxRequestBytes = kMaxPhotoBytes + std::size_t{1024} * 1024;

bool setup_tls(SSL_CTX &ctx, const DataPaths &paths)
{
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    // The && chain stops at the first failure. The last call checks that the key belongs to the
    // certificate, which two files that load well on their own do not prove.
    return SSL_CTX_use_certificate_chain_file(&ctx, paths.server_certificate().c_str()) == 1 &&
           SSL_CTX_use_PrivateKey_file(&ctx, paths.server_key().c_str(), SSL_FILETYPE_PEM) == 1 &&
           SSL_CTX_check_private_key(&ctx) == 1;
}

// Returns the administrator's id. A request without a token and a token without a live session
// both end in 401, with different messages; the app's clock decides on expiry.
std::int64_t authenticate(const httplib::Request &req, AppContext &app, db::Database &db)
{
    const auto token = request_token(req);
    if (!token) {
        throw ApiError(401, "No autorizado: inicia sesión como administrador para continuar.");
    }
    if (const auto admin = session_admin(db, *token, app.clock()))
        return *admin;
    throw ApiError(401, "Sesión expirada o no autorizada. Inicia sesión de nuevo.");
}

void answer_failure(httplib::Response &res, int status, std::string_view message)
{
    // The action may have set headers for a successful answer before it threw, such as a long
    // cache time. They must not go out with the error.
    res.headers.clear();
    add_common_headers(res);
    reply_error(res, status, message);
}

} // namespace

void add_common_headers(httplib::Response &res)
{
    res.set_header("X-Content-Type-Options", "nosniff");
    // An action that chose its own caching keeps it; other answers are not stored.
    if (!res.has_header("Cache-Control"))
        res.set_header("Cache-Control", "no-store");
}

// Builds the handler that surrounds an action. The lease is taken inside the try block, so a
// failed connection is answered like any other database error. When something throws, the lease
// ends before the catch clause runs, so the connection is already given back while the error is
// written.
httplib::Server::Handler Router::wrap(Action action, Access access) const
{
    // The handler refers to the AppContext, not to this Router, which is gone once add_routes()
    // returns. The AppContext must outlive the HTTP server; ZefaServer ensures this by declaring
    // m_app before m_http.
    return [action = std::move(action), access, &app = m_app](const httplib::Request &req,
                                                              httplib::Response &res) {
        try {
            auto lease = app.pool.acquire();
            Call call{req, res, app, *lease};
            if (access == Access::Admin)
                call.admin_id = authenticate(req, app, *lease);
            const Json body = action(call);
            // A discarded value means that the action has filled the response itself, so neither
            // headers nor body are added.
            if (!body.is_discarded()) {
                add_common_headers(res);
                reply_json(res, body);
            }
        } catch (const ApiError &error) {
            // An ApiError's text is meant for the client. Unexpected errors below go to the log in
            // detail, while the client gets a general message.
            answer_failure(res, error.status(), error.what());
        } catch (const db::Error &error) {
            if (error.busy()) {
                answer_failure(res, 503, "El servidor está ocupado. Intenta nuevamente en unos segundos.");
                return;
            }
            std::cerr << "zefa-server: database error on " << req.method << ' ' << req.path << ": "
                      << error.what() << '\n';
            answer_failure(res, 500, message_for_status(500));
        } catch (const std::exception &error) {
            std::cerr << "zefa-server: error on " << req.method << ' ' << req.path << ": " << error.what()
                      << '\n';
            answer_failure(res, 500, message_for_status(500));
        }
    };
}

void Router::get(const std::string &path, Action action)
{
    m_server.Get("/api/" + path, wrap(std::move(action), Access::Public));
}

// Takes the pattern as it stands, without the /api/ prefix of the other functions, for paths
// outside the API.
void Router::raw_get(const std::string &pattern, Action action)
{
    m_server.Get(pattern, wrap(std::move(action), Access::Public));
}

void Router::post(const std::string &path, Action action)
{
    m_server.Post("/api/" + path, wrap(std::move(action), Access::Public));
}

// The admin_ variants differ from their public namesakes in the access level alone: wrap() then
// authenticates before the action runs.
void Router::admin_get(const std::string &path, Action action)
{
    m_server.Get("/api/" + path, wrap(std::move(action), Access::Admin));
}

void Router::admin_post(const std::string &path, Action action)
{
    m_server.Post("/api/" + path, wrap(std::move(action), Access::Admin));
}

void Router::admin_put(const std::string &path, Action action)
{
    m_server.Put("/api/" + path, wrap(std::move(action), Access::Admin));
}

void Router::admin_patch(const std::string &path, Action action)
{
    m_server.Patch("/api/" + path, wrap(std::move(action), Access::Admin));
}

void Router::admin_delete(const std::string &path, Action action)
{
    m_server.Delete("/api/" + path, wrap(std::move(action), Access::Admin));
}

ZefaServer::ZefaServer(const ServeOptions &options)
    : m_app(std::make_unique<AppContext>(DataPaths{options.data_dir}, options.clock, options.password_cost,
                                         options.throttle_policy))
{
    const DataPaths paths = m_app->paths;
    if (!std::filesystem::exists(paths.database())) {
        throw std::runtime_error("no database in " + paths.root.string() + " (run `zefa-server init` first)");
    }
    // The callback runs while SSLServer is being constructed. If it returns false the server is
    // left invalid, which the next check turns into an exception.
    m_http = std::make_unique<httplib::SSLServer>([paths](SSL_CTX &ctx) { return setup_tls(ctx, paths); });
    if (!m_http->is_valid()) {
        throw std::runtime_error("cannot load the TLS certificate and key from " + paths.root.string());
    }
    // Copied because the queue is created when listening starts, when the options may no longer
    // exist.
    const std::size_t threads = options.worker_threads;
    // httplib takes ownership of the queue it is handed and deletes it when it stops.
    m_http->new_task_queue = [threads] { return std::make_unique<httplib::ThreadPool>(threads).release(); };
    // Answers go out at once instead of waiting for the client's delayed acknowledgement.
    m_http->set_tcp_nodelay(true);
    // A connection serves up to 1000 requests and is closed after 5 idle seconds, since an open
    // connection occupies a worker thread.
    m_http->set_keep_alive_max_count(1000);
    m_http->set_keep_alive_timeout(5);
    m_http->set_payload_max_length(kMaxRequestBytes);
    // Called by httplib for error statuses, including those it sets itself, such as an unknown
    // path or an oversized body. Those have no body yet; an answer already written by wrap() is
    // left alone.
    const httplib::Server::HandlerWithResponse explain_failure = [](const httplib::Request &,
                                                                    httplib::Response &res) {
        if (res.body.empty())
            answer_failure(res, res.status, message_for_status(res.status));
        return httplib::Server::HandlerResponse::Handled;
    };
    m_http->set_error_handler(explain_failure);
    add_routes();
}

ZefaServer::~ZefaServer() = default;

void ZefaServer::add_routes()
{
    Router router(*m_http, *m_app);
    add_eventos_routes(router);
    add_orquideas_routes(router);
    add_fotos_routes(router);
    add_posts_routes(router);
    add_admin_routes(router);
    add_search_routes(router);
}

int ZefaServer::bind(const std::string &host, int port)
{
    // bind_to_any_port returns the port it picked, bind_to_port only a bool. Both are brought to
    // one form: 8443 gives 8443 on success and -1 on failure.
    const int bound =
        port == 0 ? m_http->bind_to_any_port(host) : (m_http->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    return bound;
}

// Needs a successful bind() first, and blocks the calling thread, so stop() has to come from
// another one.
bool ZefaServer::run()
{
    return m_http->listen_after_bind();
}

void ZefaServer::stop()
{
    m_http->stop();
}

} // namespace zefa
