/*
 * Assembles the server from its options and passes bind, run and stop on to the HTTP core. The
 * constructor works from the data upwards: database check, application context, shared state,
 * upload sweep, routes, service, and last the HttpServer, which is given references to what was
 * built before it. The order matters, as each step uses objects made by earlier ones.
 */
#include "http/server.h"

#include "http/access_log.h"
#include "routes/api_service.h"
#include "store/data_checks.h"
#include "store/list_versions.h"
#include "store/pg_shared_state.h"
#include "routes/router.h"

namespace zefa {

namespace {

std::unique_ptr<Router> make_routes()
{
    auto router = std::make_unique<Router>();
    add_eventos_routes(*router);
    add_orquideas_routes(*router);
    add_fotos_routes(*router);
    add_posts_routes(*router);
    add_admin_routes(*router);
    add_search_routes(*router);
    return router;
}

HttpLimits limits_of(const ServeOptions &options)
{
    HttpLimits limits = options.limits;
    // The separate worker_threads option replaces whatever count options.limits carries.
    limits.worker_threads = static_cast<int>(options.worker_threads);
    return limits;
}

} // namespace

ZefaServer::ZefaServer(const ServeOptions &options)
{
    const DataPaths paths{options.data_dir};
    const db::Location location{paths.database(), options.database};
    check_database(location);
    restrict_data_files(paths);
    m_app = std::make_unique<AppContext>(paths, location, options.clock, options.password_cost, nullptr);
    // The shared state borrows the context's pool, so it can only be made once m_app exists.
    // m_versions is created on Postgres alone and stays empty otherwise.
    if (location.engine() == db::Engine::Postgres) {
        m_app->shared = std::make_unique<PgSharedState>(m_app->pool, options.throttle);
        m_versions = std::make_unique<ListVersions>(location, m_app->lists);
        // A plain pointer: m_versions keeps the ownership.
        m_app->versions = m_versions.get();
    } else {
        m_app->shared = std::make_unique<MemoryState>(options.throttle);
    }
    {
        auto lease = m_app->pool.acquire();
        static_cast<void>(sweep_orphan_uploads(*lease, paths.uploads()));
    }
    restrict_data_files(paths); // the check and the sweep opened the database: -wal and -shm exist now
    m_router = make_routes();
    m_service = std::make_unique<ApiService>(*m_app, *m_router, options.refill_lists);
    HttpServer::AccessLog log;
    if (options.access_log) {
        m_log = std::make_unique<AccessLog>(*options.access_log);
        // The callback holds this and writes through m_log, so the object must stay at its address
        // while the server can log. Without an access_log option the function stays empty.
        log = [this](const AccessRecord &record) { m_log->write(record); };
    }
    const TlsFiles tls = options.tls.value_or(TlsFiles{paths.server_certificate(), paths.server_key()});
    m_http = std::make_unique<HttpServer>(*m_service, tls, limits_of(options), std::move(log));
}

ZefaServer::~ZefaServer()
{
    // Their waiting reads are answered while the HTTP server they resume on is still there.
    m_versions.reset();
    // Members are destroyed only after this body ends, so m_http and m_app still exist during this
    // call.
    m_service->stop_background();
}

int ZefaServer::bind(const std::string &host, int port)
{
    return m_http->bind(host, port);
}

bool ZefaServer::run()
{
    return m_http->run();
}

void ZefaServer::stop()
{
    m_http->stop();
}

} // namespace zefa
