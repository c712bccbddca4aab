/*
 * Publishes the news posts: a kept list, a single post by id, and the writes behind an
 * administrator's session. Several operations answer on two forms of path, one ending in ".php"
 * with the id in the query or body, the other with the id in the path. Small adapters fetch the id
 * from either place and pass it to one shared function, so both forms behave alike.
 */
#include "auth/sessions.h"
#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

constexpr std::size_t kMaxBodyHtml = 500000;

// All three fields are required, for an update as well as for a new post. Only body_html may span
// several lines.
PostFields read_post(const Json &body)
{
    return {require_text(body, "titulo", 300), require_line(body, "body_html", kMaxBodyHtml, Lines::Multiple),
            require_date(body, "publicado_at")};
}

[[noreturn]] void post_missing(std::int64_t id)
{
    throw ApiError(404, "No existe la noticia con id " + std::to_string(id) + ".");
}

Json list_posts(Call &call)
{
    return answer_list(call, ListKind::Posts, {}, [&call](JsonWriter &out) {
        call.store.write_posts(out);
    });
}

Json post_detail(Call &call, std::int64_t id)
{
    auto record = call.store.post(id);
    if (!record)
        post_missing(id);
    return Json{{"item", std::move(*record)}};
}

Json create_post(Call &call)
{
    const PostFields fields = read_post(parse_json_body(call.req));
    return Json{{"ok", true}, {"id", call.store.create_post(fields)}};
}

// Takes the body already parsed because one caller must first read the id from it, while the other
// has the id from the path.
Json update_post(Call &call, std::int64_t id, const Json &body)
{
    const PostFields fields = read_post(body);
    if (!call.store.update_post(id, fields, stored_utc(std::chrono::system_clock::now())))
        post_missing(id);
    return Json{{"ok", true}, {"id", id}};
}

// The path alone decides which post changes; an "id" in the body is not read.
Json update_post_by_path(Call &call)
{
    return update_post(call, path_id(call.req), parse_json_body(call.req));
}

Json delete_post(Call &call, std::int64_t id)
{
    if (!call.store.delete_post(id))
        post_missing(id);
    return Json{{"ok", true}};
}

} // namespace

void add_posts_routes(Router &router)
{
    const RouteOptions kept{.kept = KeptList{ListKind::Posts, whole_list}};
    // Both list paths use the same kind and key, so they share one kept answer.
    router.get("posts_list.php", list_posts, kept);
    router.get("posts", list_posts, kept);
    router.get("posts_detail.php",
               [](Call &call) { return post_detail(call, required_query_id(call.req, "id")); });
    router.get(R"(posts/(\d+))", [](Call &call) { return post_detail(call, path_id(call.req)); });
    const RouteOptions listed{.changes = ListSet{ListKind::Posts}};
    router.admin_post("posts_create.php", create_post, listed);
    router.admin_post("posts", create_post, listed);
    router.admin_post(
        "posts_update.php",
        [](Call &call) {
            const Json body = parse_json_body(call.req);
            return update_post(call, require_id(body, "id"), body);
        },
        listed);
    // PUT, PATCH and the POST form run the same handler, so PATCH too needs the full set of
    // fields. The "/update" path cannot be taken by the shorter pattern, because find() matches a
    // pattern against the whole path.
    router.admin_put(R"(posts/(\d+))", update_post_by_path, listed);
    router.admin_patch(R"(posts/(\d+))", update_post_by_path, listed);
    router.admin_post(R"(posts/(\d+)/update)", update_post_by_path, listed);
    router.admin_post(
        "posts_delete.php",
        [](Call &call) { return delete_post(call, require_id(parse_json_body(call.req), "id")); }, listed);
    router.admin_delete(R"(posts/(\d+))", [](Call &call) { return delete_post(call, path_id(call.req)); },
                        listed);
}

} // namespace zefa
