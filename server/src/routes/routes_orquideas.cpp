#include <vector>

#include "store/entry_store.h"
#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

constexpr std::size_t kMaxPremios = 20;

struct EntryInput
{
    std::vector<Json> values; ///< one checked value per entry key, in key order
    std::vector<Premio> premios;
};

EntryInput read_entry(const Json &body)
{
    const Json &entry = require_object(body, "orquidea");
    static_cast<void>(require_text(entry, "genero", 200));
    EntryInput input;
    for (const auto &field : kEntryFields)
        input.values.push_back(entry_value(entry, field));
    const Json &premios = require_array(body, "premios", kMaxPremios);
    for (std::size_t i = 0; i < premios.size(); ++i)
        input.premios.push_back(require_premio(premios[i], i));
    return input;
}

void bind_entry(db::Statement &stmt, const EntryInput &input, int first_index)
{
    for (std::size_t i = 0; i < input.values.size(); ++i) {
        stmt.bind_json(first_index + static_cast<int>(i), input.values[i]);
    }
}

void replace_premios(db::Database &db, std::int64_t orquidea_id, const std::vector<Premio> &premios)
{
    db.prepare("DELETE FROM premios WHERE orquidea_id = ?1").bind_all(orquidea_id).run();
    auto insert = db.prepare("INSERT INTO premios(orquidea_id, posicion, premio, puntaje, comentarios) "
                             "VALUES(?1, ?2, ?3, ?4, ?5)");
    std::int64_t position = 0;
    for (const auto &premio : premios) {
        insert.bind_all(orquidea_id, position++, premio.premio);
        if (premio.puntaje) {
            insert.bind(4, *premio.puntaje);
        } else {
            insert.bind(4, nullptr);
        }
        insert.bind(5, premio.comentarios);
        insert.run();
        insert.reset();
    }
}

[[noreturn]] void orquidea_missing(std::int64_t id)
{
    throw ApiError(404, "No existe la orquídea con id " + std::to_string(id) + ".");
}

/// An exhibition's entries are kept under its id.
std::string entries_key(const Request &req)
{
    return std::to_string(required_query_id(req, "evento_id"));
}

Json list_by_evento(Call &call)
{
    const std::int64_t evento_id = required_query_id(call.req, "evento_id");
    return answer_list(call, ListKind::Orquideas, entries_key(call.req), [&call, evento_id](JsonWriter &out) {
        if (!evento_exists(call.db, evento_id)) {
            throw ApiError(404, "No existe el evento con id " + std::to_string(evento_id) + ".");
        }
        auto stmt = call.db.prepare("SELECT id, evento_id, " + entry_column_list() +
                                    " FROM orquideas WHERE evento_id = ?1 ORDER BY id");
        stmt.bind_all(evento_id);
        stmt.write_rows(out);
    });
}

Json orquidea_info(Call &call)
{
    const std::int64_t id = required_query_id(call.req, "id");
    auto stmt = call.db.prepare(
        "SELECT o.id AS id, o.evento_id AS evento_id, e.nombre AS evento_nombre, e.fecha AS evento_fecha, " +
        entry_column_list("o.") + " FROM orquideas o JOIN eventos e ON e.id = o.evento_id WHERE o.id = ?1");
    stmt.bind_all(id);
    if (!stmt.step())
        orquidea_missing(id);
    Json record = stmt.row_object();
    auto premios = call.db.prepare(
        "SELECT id, premio, puntaje, comentarios FROM premios WHERE orquidea_id = ?1 ORDER BY posicion, id");
    premios.bind_all(id);
    record["premios"] = premios.all_rows();
    return record;
}

Json create_full(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t evento_id = require_id(body, "evento_id");
    const EntryInput input = read_entry(body);
    db::Transaction tx(call.db);
    if (!evento_exists(call.db, evento_id)) {
        throw ApiError(404, "No existe el evento con id " + std::to_string(evento_id) + ".");
    }
    auto insert = call.db.prepare("INSERT INTO orquideas(evento_id, " + entry_column_list() +
                                  ") VALUES(?1, " + entry_placeholders(2) + ")");
    insert.bind(1, evento_id);
    bind_entry(insert, input, 2);
    insert.run();
    const std::int64_t id = call.db.last_insert_id();
    replace_premios(call.db, id, input.premios);
    tx.commit();
    return Json{{"ok", true}, {"orquidea_id", id}};
}

Json update_full(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t id = require_id(body, "orquidea_id");
    const EntryInput input = read_entry(body);
    db::Transaction tx(call.db);
    auto update = call.db.prepare("UPDATE orquideas SET " + entry_assignments(2) + " WHERE id = ?1");
    update.bind(1, id);
    bind_entry(update, input, 2);
    update.run();
    if (call.db.changes() == 0)
        orquidea_missing(id);
    replace_premios(call.db, id, input.premios);
    tx.commit();
    return Json{{"ok", true}, {"orquidea_id", id}};
}

Json remove_orquidea(Call &call, std::int64_t id)
{
    if (!delete_orquidea(call.db, call.app.paths.uploads(), id))
        orquidea_missing(id);
    return Json{{"ok", true}};
}

} // namespace

void add_orquideas_routes(Router &router)
{
    router.get("orquideas_list_by_event.php", list_by_evento,
               {.kept = KeptList{ListKind::Orquideas, entries_key}});
    router.get("orquidea_info.php", orquidea_info);
    // The photo lists carry each entry's name, and an entry's photos go with it.
    const RouteOptions changed{.changes = ListSet{ListKind::Orquideas, ListKind::Fotos}};
    router.admin_post("orquideas_create_full.php", create_full, {.changes = ListSet{ListKind::Orquideas}});
    router.admin_post("orquideas_update_full.php", update_full, changed);
    router.admin_post(
        "orquideas_delete.php",
        [](Call &call) { return remove_orquidea(call, require_id(parse_json_body(call.req), "id")); },
        changed);
    router.admin_delete(R"(orquideas/(\d+))",
                        [](Call &call) { return remove_orquidea(call, path_id(call.req)); }, changed);
}

} // namespace zefa
