/*
 * Matches a method and path to a registered route, and answers list requests through the list
 * cache. add_route files each route's index under its exact path or among the patterns; find tries
 * the exact paths first, then the patterns in the order they were registered.
 */
#include "router.h"

namespace zefa {

namespace {

bool is_pattern(const std::string &path)
{
    // Only a group marks a pattern; without a parenthesis, other regex characters in a path are
    // compared literally.
    return path.find('(') != std::string::npos;
}

} // namespace

void add_common_headers(Response &res)
{
    res.set_header("X-Content-Type-Options", "nosniff");
    if (!res.has_header("Cache-Control"))
        res.set_header("Cache-Control", "no-store");
}

Json answer_list(Call &call, ListKind kind, const std::string &key,
                 const std::function<void(JsonWriter &)> &write_items)
{
    const ListCache::Lookup lookup = call.app.lists.find(kind, key);
    ListCache::Body body = lookup.body;
    if (!body) {
        JsonWriter out;
        out.raw("{\"items\":");
        write_items(out);
        out.raw('}');
        body = std::make_shared<const std::string>(out.take());
        // Handing back the lookup from before the read lets the cache refuse this body if a write
        // came in between; the answer still goes out.
        call.app.lists.keep(kind, key, lookup, body);
    }
    call.res.status = 200;
    add_common_headers(call.res);
    call.res.set_shared_content(std::move(body), kJsonContentType);
    // Discarded, so that the caller does not write a JSON body over the content already set.
    return Json(Json::value_t::discarded);
}

void Router::raw_get(const std::string &pattern, Action action)
{
    add_route(Route{"GET", pattern, std::regex(pattern), std::move(action), Access::Public, {}});
}

void Router::add(const std::string &method, const std::string &path, Action action, Access access,
                 RouteOptions options)
{
    const std::string full = "/api/" + path;
    std::optional<std::regex> pattern;
    if (is_pattern(full))
        pattern.emplace(full);
    add_route(Route{method, full, std::move(pattern), std::move(action), access, options});
}

void Router::add_route(Route route)
{
    const std::size_t index = m_routes.size();
    if (route.pattern)
        m_patterns.push_back(index);
    else
        m_exact[route.path].push_back(index);
    m_routes.push_back(std::move(route));
}

Router::Match Router::find(const std::string &method, const std::string &path) const
{
    Match match;
    if (const auto it = m_exact.find(path); it != m_exact.end()) {
        match.path_known = true;
        for (const std::size_t index : it->second) {
            if (m_routes[index].method == method) {
                match.route = &m_routes[index];
                match.groups = {path};
                return match;
            }
        }
        // The path exists under other methods only: path_known without a route lets the caller
        // answer 405 instead of 404, and the patterns are not tried.
        return match;
    }
    std::smatch groups;
    for (const std::size_t index : m_patterns) {
        const Route &route = m_routes[index];
        if (!std::regex_match(path, groups, *route.pattern))
            continue;
        match.path_known = true;
        // A later pattern may match the same path with the right method, so the search goes on.
        if (route.method != method)
            continue;
        match.route = &route;
        match.groups.assign(groups.begin(), groups.end());
        return match;
    }
    return match;
}

} // namespace zefa
