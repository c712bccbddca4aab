/*
 * Serves the entries of an exhibition: the list under one evento, a single record, and the writes
 * that create, replace or delete an entry. Create and update share read_entry(), which checks the
 * entry and its premios completely before the store is called. The store reports a missing row by
 * an empty or false result, which becomes a 404 here.
 */
#include <vector>

#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

constexpr std::size_t kMaxPremios = 20;

EntryInput read_entry(const Json &body)
{
    const Json &entry = require_object(body, "orquidea");
    // Called for its check alone: it throws when genero is not acceptable, and the text it returns
    // is dropped. The values to store are collected by the loop below.
    static_cast<void>(require_text(entry, "genero", 200));
    EntryInput input;
    // Values carry no names, so their positions follow the order of kEntryFields; whoever reads
    // input.values has to use the same order.
    for (const auto &field : kEntryFields)
        input.values.push_back(entry_value(entry, field));
    const Json &premios = require_array(body, "premios", kMaxPremios);
    // The index goes along with each element, and the premios keep the order in which they were
    // sent.
    for (std::size_t i = 0; i < premios.size(); ++i)
        input.premios.push_back(require_premio(premios[i], i));
    return input;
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
        // Runs only when the list has to be written. Throwing here leaves answer_list() before it
        // keeps anything, so an unknown evento never gets a kept list.
        if (!call.store.evento_exists(evento_id)) {
            throw ApiError(404, "No existe el evento con id " + std::to_string(evento_id) + ".");
        }
        call.store.write_entries_of(evento_id, out);
    });
}

// Read from the store on each request: its route names no kept list, so writes have nothing to
// drop for it.
Json orquidea_info(Call &call)
{
    const std::int64_t id = required_query_id(call.req, "id");
    auto record = call.store.entry_record(id);
    if (!record)
        orquidea_missing(id);
    return std::move(*record);
}

Json create_full(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t evento_id = require_id(body, "evento_id");
    const EntryInput input = read_entry(body);
    // An empty result is answered as a missing evento, since the id in the body names the parent
    // and not the entry.
    const auto id = call.store.create_entry(evento_id, input);
    if (!id)
        throw ApiError(404, "No existe el evento con id " + std::to_string(evento_id) + ".");
    return Json{{"ok", true}, {"orquidea_id", *id}};
}

Json update_full(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t id = require_id(body, "orquidea_id");
    const EntryInput input = read_entry(body);
    if (!call.store.update_entry(id, input))
        orquidea_missing(id);
    return Json{{"ok", true}, {"orquidea_id", id}};
}

Json remove_orquidea(Call &call, std::int64_t id)
{
    if (!call.store.delete_orquidea(id, call.app.paths.uploads()))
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
    // Unlike the other writes, this leaves the photo lists alone: the input of a new entry carries
    // no photos.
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
