#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "routes/app_context.h"
#include "http/http_server.h"

namespace zefa {

class AccessLog;
class ListVersions;
class ApiService;
class Router;

struct ServeOptions
{
    std::filesystem::path data_dir;
    /// A PostgreSQL database (its URL) shared with other server processes, instead of the data
    /// folder's SQLite file.
    std::string database;
    std::size_t worker_threads = 8;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    PasswordCost password_cost = PasswordCost::interactive();
    ThrottlePolicies throttle{};
    HttpLimits limits{};
    /// A certificate chain and key of the host's own (an ACME client's, a society CA's); the
    /// data folder's generated pair when absent.
    std::optional<TlsFiles> tls;
    /// Where the access log goes; none when null.
    std::ostream *access_log = nullptr;
    /// The kept lists a write drops that were being read are built again at once, in the
    /// background, for the reads it prompts; off, the first of those reads builds them.
    bool refill_lists = true;
};

/// The HTTPS server over one data folder: /api/... and /uploads/<photo>. The constructor checks
/// the folder first and throws std::runtime_error with a message for the operator.
class ZefaServer
{
public:
    explicit ZefaServer(const ServeOptions &options);
    ~ZefaServer();
    ZefaServer(const ZefaServer &) = delete;
    ZefaServer &operator=(const ZefaServer &) = delete;

    /// Binds the address; port 0 picks a free port. Returns the port bound; throws on failure.
    int bind(const std::string &host, int port);
    /// Serves until stop() is called. Returns false when the server could not run.
    bool run();
    void stop();

    [[nodiscard]] AppContext &context() { return *m_app; }

private:
    std::unique_ptr<AppContext> m_app;
    std::unique_ptr<ListVersions> m_versions;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<ApiService> m_service;
    std::unique_ptr<AccessLog> m_log;
    std::unique_ptr<HttpServer> m_http;
};

} // namespace zefa
