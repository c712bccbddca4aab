#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "app_context.h"

namespace httplib {
class SSLServer;
}

namespace zefa {

struct ServeOptions
{
    std::filesystem::path data_dir;
    std::size_t worker_threads = 48;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    PasswordCost password_cost = PasswordCost::interactive();
    LoginThrottle::Policy throttle_policy{};
};

/// The HTTPS server over one data folder: /api/... and /uploads/<photo>.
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
    void add_routes();

    std::unique_ptr<AppContext> m_app;
    std::unique_ptr<httplib::SSLServer> m_http;
};

} // namespace zefa
