#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <httplib.h>

#include "app_context.h"
#include "http_support.h"

namespace zefa {

/// One request as a handler sees it.
struct Call
{
    const httplib::Request &req;
    httplib::Response &res;
    AppContext &app;
    db::Database &db;
    std::int64_t admin_id = 0; ///< the signed-in administrator, for administrator routes
};

/// A handler returns the JSON body of its 200 answer, or throws ApiError. A handler that writes
/// the response itself (a photo file) returns a discarded value.
using Action = std::function<Json(Call &)>;

/// Registers handlers under "/api" with the shared error handling and, for administrator
/// routes, the token check before the handler runs.
class Router
{
public:
    Router(httplib::Server &server, AppContext &app) : m_server(server), m_app(app) {}

    void get(const std::string &path, Action action);
    void raw_get(const std::string &pattern, Action action);
    void post(const std::string &path, Action action);
    void admin_get(const std::string &path, Action action);
    void admin_post(const std::string &path, Action action);
    void admin_put(const std::string &path, Action action);
    void admin_patch(const std::string &path, Action action);
    void admin_delete(const std::string &path, Action action);

private:
    enum class Access { Public, Admin };
    [[nodiscard]] httplib::Server::Handler wrap(Action action, Access access) const;

    httplib::Server &m_server;
    AppContext &m_app;
};

void add_eventos_routes(Router &router);
void add_orquideas_routes(Router &router);
void add_fotos_routes(Router &router);
void add_posts_routes(Router &router);
void add_admin_routes(Router &router);
void add_search_routes(Router &router);

/// Sets the headers every answer carries.
void add_common_headers(httplib::Response &res);

} // namespace zefa
