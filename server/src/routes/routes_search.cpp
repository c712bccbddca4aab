/*
 * Answers a search over events and orchid entries: the query is folded, split into words and
 * turned into LIKE patterns, which both store searches receive. Their hits land in one JSON array,
 * events first, and the "tipo" member tells the two kinds apart. An overlong query is refused with
 * an ApiError before the store is asked.
 */
#include <sstream>
#include <vector>

#include "routes/request_fields.h"
#include "routes/router.h"
#include "store/text_fold.h"

namespace zefa {

namespace {

constexpr std::size_t kMaxQueryLength = 200;
constexpr std::size_t kMaxWords = 8;
constexpr int kMaxResultsPerKind = 50;

// Gives one pattern per word and drops the ninth word and later ones. Folding runs before the
// split, so the patterns hold folded text.
std::vector<std::string> like_patterns(std::string_view query)
{
    std::vector<std::string> patterns;
    std::istringstream words{fold_for_search(query)};
    std::string word;
    while (words >> word && patterns.size() < kMaxWords) {
        std::string pattern = "%";
        for (const char c : word) {
            // A backslash goes before LIKE's wildcards and before the backslash itself, so typed
            // signs count as text: 50%_a becomes %50\%\_a%.
            if (c == '%' || c == '_' || c == '\\')
                pattern.push_back('\\');
            pattern.push_back(c);
        }
        patterns.push_back(pattern + "%");
    }
    return patterns;
}

// Blank parts are skipped before the separator is added, so "A", " ", "B" gives "A B" with a
// single space.
std::string joined_name(const std::vector<std::string> &parts)
{
    std::string name;
    for (const std::string &part : parts) {
        if (trim(part).empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += part;
    }
    return name;
}

void add_eventos(Store &store, const std::vector<std::string> &patterns, Json &items)
{
    for (const EventoHit &hit : store.search_eventos(patterns, kMaxResultsPerKind)) {
        // The subtitle is the date alone: the exhibition page offers it back as the date to edit.
        items.push_back({{"tipo", "evento"}, {"id", hit.id}, {"titulo", hit.nombre}, {"subtitulo", hit.fecha}});
    }
}

void add_orquideas(Store &store, const std::vector<std::string> &patterns, Json &items)
{
    for (const EntryHit &hit : store.search_entries(patterns, kMaxResultsPerKind)) {
        std::string subtitulo = hit.evento_nombre;
        const std::string owner = trim(hit.propietario);
        if (!owner.empty())
            subtitulo += " · " + owner;
        items.push_back({{"tipo", "orquidea"},
                         {"id", hit.id},
                         {"titulo", joined_name(hit.name_parts)},
                         {"subtitulo", subtitulo}});
    }
}

Json buscar(Call &call)
{
    const std::string query = trim(call.req.get_param_value("q"));
    if (query.size() > kMaxQueryLength) {
        throw ApiError(400,
                       "La búsqueda admite como máximo " + std::to_string(kMaxQueryLength) + " caracteres.");
    }
    Json items = Json::array();
    const auto patterns = like_patterns(query);
    // A blank query yields no patterns and answers with an empty list, without a search.
    if (!patterns.empty()) {
        add_eventos(call.store, patterns, items);
        add_orquideas(call.store, patterns, items);
    }
    return Json{{"items", items}};
}

} // namespace

void add_search_routes(Router &router)
{
    router.get("buscar_global.php", buscar);
}

} // namespace zefa
