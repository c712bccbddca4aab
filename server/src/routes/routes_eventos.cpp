#include "store/entry_store.h"
#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

struct EventoFields
{
    std::string nombre;
    std::string fecha;
    std::optional<std::string> lugar;
};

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
    return answer_list(call, ListKind::Eventos, {}, [&call](JsonWriter &out) {
        call.db.prepare("SELECT id, nombre, fecha, lugar FROM eventos ORDER BY fecha DESC, id DESC")
            .write_rows(out);
    });
}

Json create_evento(Call &call)
{
    const EventoFields fields = read_evento(parse_json_body(call.req));
    call.db.prepare("INSERT INTO eventos(nombre, fecha, lugar) VALUES(?1, ?2, ?3)")
        .bind_all(fields.nombre, fields.fecha, fields.lugar)
        .run();
    return Json{{"ok", true}, {"id", call.db.last_insert_id()}};
}

Json update_evento(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t id = require_id(body, "id");
    const EventoFields fields = read_evento(body);
    call.db.prepare("UPDATE eventos SET nombre = ?2, fecha = ?3, lugar = ?4 WHERE id = ?1")
        .bind_all(id, fields.nombre, fields.fecha, fields.lugar)
        .run();
    if (call.db.changes() == 0)
        evento_missing(id);
    return Json{{"ok", true}, {"id", id}};
}

Json remove_evento(Call &call, std::int64_t id)
{
    if (!delete_evento(call.db, call.app.paths.uploads(), id))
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
    router.admin_post(
        "eventos_delete.php",
        [](Call &call) { return remove_evento(call, require_id(parse_json_body(call.req), "id")); }, deleted);
    router.admin_delete(R"(eventos/(\d+))", [](Call &call) { return remove_evento(call, path_id(call.req)); },
                        deleted);
}

} // namespace zefa
