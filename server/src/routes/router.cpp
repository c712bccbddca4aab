/*
 * Builds the answers of the kept lists and holds the route table. answer_list() finishes a waiting
 * fill, reuses a kept body or writes the items afresh, and each way ends in set_list_answer(),
 * which picks the plain or the gzip form. Router sorts routes at registration into a map of exact
 * paths and a list of patterns, both holding indexes into m_routes. find() asks the map first and
 * tries the patterns only when the map lacks the path.
 */
#include "routes/router.h"

#include "http/content_coding.h"

namespace zefa {

namespace {

// An opening parenthesis is the whole test: "/api/posts/(\d+)" becomes a regex, while
// "/api/posts_list.php" is compared as text, so its dot matches only a dot. A pattern without a
// group would be taken for an exact path.
bool is_pattern(const std::string &path)
{
    return path.find('(') != std::string::npos;
}

} // namespace

void add_common_headers(Response &res)
{
    res.set_header("X-Content-Type-Options", "nosniff");
    // Only a default: a Cache-Control value set before this call stays.
    if (!res.has_header("Cache-Control"))
        res.set_header("Cache-Control", "no-store");
}

namespace {

ListCache::Body list_text(const std::function<void(JsonWriter &)> &write_items)
{
    JsonWriter out;
    out.raw("{\"items\":");
    write_items(out);
    out.raw('}');
    return std::make_shared<const std::string>(out.take());
}

} // namespace

Json answer_list(Call &call, ListKind kind, const std::string &key,
                 const std::function<void(JsonWriter &)> &write_items)
{
    if (const auto &fill = call.req.list_fill; fill && fill->kind() == kind && fill->key() == key) {
        // Others wait for this answer: coded for those who accept gzip, kept unless a write
        // to the kind started since the fill began.
        ListCache::Body body = list_text(write_items);
        ListCache::Body gzip = gzip_copy(*body);
        // This has to come before the moves on the next line, which leave both pointers empty.
        fill->finish(body, gzip);
        set_list_answer(call.res, call.req, std::move(body), std::move(gzip));
        return Json(Json::value_t::discarded);
    }
    // Unchecked against the database (another process may have written), nothing kept is sent and
    // nothing read is kept.
    const ListCache::Lookup lookup =
        !call.app.versions || call.req.list_checked ? call.app.lists.find(kind, key) : ListCache::Lookup{};
    ListCache::Body body = lookup.body;
    ListCache::Body gzip = lookup.gzip;
    if (!body) {
        body = list_text(write_items);
        // Coded once for everyone who reads it from memory; an answer that cannot be kept (a
        // write is under way) is coded only for a caller that takes it.
        if (lookup.keepable || accepts_gzip(call.req.headers))
            gzip = gzip_copy(*body);
        // The lookup made before the items were read goes back with the answer, so keep() can
        // judge by it.
        call.app.lists.keep(kind, key, lookup, body, gzip);
    }
    set_list_answer(call.res, call.req, std::move(body), std::move(gzip));
    return Json(Json::value_t::discarded);
}

void set_list_answer(Response &res, const Request &req, ListCache::Body body, ListCache::Body gzip)
{
    set_list_answer(res, accepts_gzip(req.headers), std::move(body), std::move(gzip));
}

void set_list_answer(Response &res, bool gzip_accepted, ListCache::Body body, ListCache::Body gzip)
{
    res.status = 200;
    add_common_headers(res);
    res.set_header("Vary", "Accept-Encoding");
    if (gzip && gzip_accepted) {
        res.set_shared_content(std::move(gzip), kJsonContentType);
        res.set_header("Content-Encoding", "gzip");
    } else {
        res.set_shared_content(std::move(body), kJsonContentType);
    }
}

void Router::raw_get(const std::string &pattern, Action action)
{
    // The pattern is used as given, without the "/api/" prefix that add() puts in front, and is
    // compiled even if it has no group.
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
    // Taken before the push, so it is the new route's own position. The tables hold indexes
    // because pointers would dangle when m_routes grows.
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
                // Points into m_routes, so the match is good only until another route is added.
                match.route = &m_routes[index];
                match.groups = {path};
                return match;
            }
        }
        // The path is known but not for this method; patterns are not tried after an exact hit.
        return match;
    }
    std::smatch groups;
    for (const std::size_t index : m_patterns) {
        const Route &route = m_routes[index];
        if (!std::regex_match(path, groups, *route.pattern))
            continue;
        // The search goes on after a wrong method. For PUT "/api/posts/7", the GET pattern sets
        // path_known, then the PUT pattern gives the route with groups {"/api/posts/7", "7"}.
        match.path_known = true;
        if (route.method != method)
            continue;
        match.route = &route;
        match.groups.assign(groups.begin(), groups.end());
        return match;
    }
    return match;
}

} // namespace zefa
