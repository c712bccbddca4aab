#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "routes/app_context.h"
#include "http/http_server.h"
#include "http/http_support.h"
#include "store/json_writer.h"
#include "store/list_cache.h"
#include "store/store.h"

namespace zefa {

/// One request as a handler sees it.
struct Call
{
    const Request &req;
    Response &res;
    AppContext &app;
    Store &store;
    std::int64_t admin_id = 0; ///< the signed-in administrator, for administrator routes
    std::string session_key;   ///< the digest of the session's token, for administrator routes
};

/// A handler returns the JSON body of its 200 answer, or throws ApiError. A handler that writes
/// the response itself (a photo file) returns a discarded value.
using Action = std::function<Json(Call &)>;

/// Who may call a route: anyone, a signed-in administrator, or one whose session passed the
/// master password check (account management).
enum class Access { Public, Admin, Account };

/// Where a list route's answers are kept: their kind, and the key of one request's answer
/// (it may throw ApiError for a malformed query, as the handler would).
struct KeptList
{
    ListKind kind;
    std::string (*key)(const Request &req);
};

struct RouteOptions
{
    Lane lane = Lane::General;
    std::size_t body_limit = kMaxJsonBodyBytes;
    /// The kept lists a write route can change; every one when not said.
    std::optional<ListSet> changes = std::nullopt;
    /// For a list route that answers through answer_list(): its kept answers.
    std::optional<KeptList> kept = std::nullopt;
};

struct Route
{
    std::string method;
    std::string path; ///< the exact path, or the pattern's text
    std::optional<std::regex> pattern;
    Action action;
    Access access = Access::Public;
    RouteOptions options;
};

/// The route table: "/api/<path>" routes by exact path or by a pattern such as "posts/(\d+)".
class Router
{
public:
    struct Match
    {
        const Route *route = nullptr;
        std::vector<std::string> groups;
        bool path_known = false; ///< some route has this path, for another method
    };

    void get(const std::string &path, Action action, RouteOptions options = {})
    {
        add("GET", path, std::move(action), Access::Public, options);
    }
    void raw_get(const std::string &pattern, Action action);
    void post(const std::string &path, Action action, RouteOptions options = {})
    {
        add("POST", path, std::move(action), Access::Public, options);
    }
    void admin_get(const std::string &path, Action action, RouteOptions options = {})
    {
        add("GET", path, std::move(action), Access::Admin, options);
    }
    void admin_post(const std::string &path, Action action, RouteOptions options = {})
    {
        add("POST", path, std::move(action), Access::Admin, options);
    }
    void admin_put(const std::string &path, Action action, RouteOptions options = {})
    {
        add("PUT", path, std::move(action), Access::Admin, options);
    }
    void admin_patch(const std::string &path, Action action, RouteOptions options = {})
    {
        add("PATCH", path, std::move(action), Access::Admin, options);
    }
    void admin_delete(const std::string &path, Action action, RouteOptions options = {})
    {
        add("DELETE", path, std::move(action), Access::Admin, options);
    }
    void account_get(const std::string &path, Action action)
    {
        add("GET", path, std::move(action), Access::Account);
    }
    void account_post(const std::string &path, Action action, RouteOptions options = {})
    {
        add("POST", path, std::move(action), Access::Account, options);
    }

    [[nodiscard]] Match find(const std::string &method, const std::string &path) const;

private:
    void add(const std::string &method, const std::string &path, Action action, Access access,
             RouteOptions options = {});
    void add_route(Route route);

    std::vector<Route> m_routes;
    std::unordered_map<std::string, std::vector<std::size_t>> m_exact;
    std::vector<std::size_t> m_patterns;
};

void add_eventos_routes(Router &router);
void add_orquideas_routes(Router &router);
void add_fotos_routes(Router &router);
void add_posts_routes(Router &router);
void add_admin_routes(Router &router);
void add_search_routes(Router &router);

/// Sets the headers every answer carries.
void add_common_headers(Response &res);

/// Fills a 200 answer of a kept list: gzip-coded when the request accepts it and a coded form
/// exists, else as it is. Either way it says that its coding follows Accept-Encoding.
void set_list_answer(Response &res, const Request &req, ListCache::Body body, ListCache::Body gzip);
void set_list_answer(Response &res, bool gzip_accepted, ListCache::Body body, ListCache::Body gzip);

/// Answers {"items": [...]} for a list: the kept text when there is one, else the text that
/// `write_items` writes (the array), kept with its gzip-coded form for the next caller. Returns
/// a discarded value: the answer is in call.res.
Json answer_list(Call &call, ListKind kind, const std::string &key,
                 const std::function<void(JsonWriter &)> &write_items);

/// The key of a list kept whole (one answer per kind).
inline std::string whole_list(const Request & /*req*/)
{
    return {};
}

} // namespace zefa
