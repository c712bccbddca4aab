/*
 * Lists, creates, changes and deletes the rows of eventos over HTTP. Handlers check the body
 * first, then call the store, and turn its "not found" result into a 404. Each write route
 * declares which kept lists it can change, and that set must grow if the write comes to touch
 * more.
 */
#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

// The braces evaluate from left to right, so with several bad fields the first one in this order
// is reported. Only lugar may be left out.
EventoFields read_evento(const Json &body)
{
    return {require_text(body, "nombre", 200), require_date(body, "fecha"),
            optional_text(body, "lugar", 300)};
}

[[noreturn]] void evento_missing(std::int64_t id)
{
    throw ApiError(404, "No existe el evento con id " + std::to_string(id) + ".");
}

Json list_eventos(Call &call)
{
    // answer_list() completes a waiting fill only if its kind and key equal these, so they must
    // agree with the KeptList given at registration.
    return answer_list(call, ListKind::Eventos, {}, [&call](JsonWriter &out) {
        call.store.write_eventos(out);
    });
}

Json create_evento(Call &call)
{
    const EventoFields fields = read_evento(parse_json_body(call.req));
    return Json{{"ok", true}, {"id", call.store.create_evento(fields)}};
}

Json update_evento(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t id = require_id(body, "id");
    const EventoFields fields = read_evento(body);
    if (!call.store.update_evento(id, fields))
        evento_missing(id);
    return Json{{"ok", true}, {"id", id}};
}

Json remove_evento(Call &call, std::int64_t id)
{
    if (!call.store.delete_evento(id, call.app.paths.uploads()))
        evento_missing(id);
    return Json{{"ok", true}};
}

} // namespace

void add_eventos_routes(Router &router)
{
    router.get("eventos_list.php", list_eventos, {.kept = KeptList{ListKind::Eventos, whole_list}});
    const RouteOptions listed{.changes = ListSet{ListKind::Eventos}};
    // A deleted exhibition takes its entries and their photos with it.
    const RouteOptions deleted{.changes = ListSet{ListKind::Eventos, ListKind::Orquideas, ListKind::Fotos}};
    router.admin_post("eventos_create.php", create_evento, listed);
    router.admin_post("eventos_update.php", update_evento, listed);
    // Both delete routes end in remove_evento(); they differ only in taking the id from the body
    // or from the path.
    router.admin_post(
        "eventos_delete.php",
        [](Call &call) { return remove_evento(call, require_id(parse_json_body(call.req), "id")); }, deleted);
    router.admin_delete(R"(eventos/(\d+))", [](Call &call) { return remove_evento(call, path_id(call.req)); },
                        deleted);
}

} // namespace zefa
