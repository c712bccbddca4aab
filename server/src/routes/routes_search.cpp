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

std::vector<std::string> like_patterns(std::string_view query)
{
    std::vector<std::string> patterns;
    std::istringstream words{fold_for_search(query)};
    std::string word;
    while (words >> word && patterns.size() < kMaxWords) {
        std::string pattern = "%";
        for (const char c : word) {
            if (c == '%' || c == '_' || c == '\\')
                pattern.push_back('\\');
            pattern.push_back(c);
        }
        patterns.push_back(pattern + "%");
    }
    return patterns;
}

/// "WHERE <haystack> LIKE ?1 ESCAPE '\' AND <haystack> LIKE ?2 ..." — every word must appear.
std::string where_all_words(std::string_view haystack, std::size_t count)
{
    std::string sql = " WHERE ";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            sql += " AND ";
        sql += std::string(haystack) + " LIKE ?" + std::to_string(i + 1) + " ESCAPE '\\'";
    }
    return sql;
}

void bind_patterns(db::Statement &stmt, const std::vector<std::string> &patterns)
{
    for (std::size_t i = 0; i < patterns.size(); ++i)
        stmt.bind(static_cast<int>(i + 1), patterns[i]);
}

std::string joined_name(const db::Statement &stmt, int first_column, int count)
{
    std::string name;
    for (int column = first_column; column < first_column + count; ++column) {
        const std::string part = stmt.text_at(column);
        if (trim(part).empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += part;
    }
    return name;
}

void add_eventos(db::Database &db, const std::vector<std::string> &patterns, Json &items)
{
    auto stmt = db.prepare(
        "SELECT id, nombre, fecha FROM eventos" +
        where_all_words("zefa_fold(nombre || ' ' || coalesce(lugar, '') || ' ' || fecha)", patterns.size()) +
        " ORDER BY fecha DESC, id DESC LIMIT " + std::to_string(kMaxResultsPerKind));
    bind_patterns(stmt, patterns);
    while (stmt.step()) {
        // The subtitle is the date alone: the exhibition page offers it back as the date to edit.
        items.push_back({{"tipo", "evento"},
                         {"id", stmt.int_at(0)},
                         {"titulo", stmt.text_at(1)},
                         {"subtitulo", stmt.text_at(2)}});
    }
}

void add_orquideas(db::Database &db, const std::vector<std::string> &patterns, Json &items)
{
    constexpr std::string_view kHaystack =
        "zefa_fold(coalesce(o.genero, '') || ' ' || coalesce(o.especie, '') || ' ' || "
        "coalesce(o.variedad, '') || ' ' || coalesce(o.clon, '') || ' ' || coalesce(o.numero_registro, '') "
        "|| "
        "' ' || coalesce(o.propietario_nombre, '') || ' ' || coalesce(o.colores_dominantes, ''))";
    auto stmt =
        db.prepare("SELECT o.id, o.genero, o.especie, o.variedad, o.clon, e.nombre, o.propietario_nombre "
                   "FROM orquideas o JOIN eventos e ON e.id = o.evento_id" +
                   where_all_words(kHaystack, patterns.size()) + " ORDER BY e.fecha DESC, o.id LIMIT " +
                   std::to_string(kMaxResultsPerKind));
    bind_patterns(stmt, patterns);
    while (stmt.step()) {
        std::string subtitulo = stmt.text_at(5);
        const std::string owner = trim(stmt.text_at(6));
        if (!owner.empty())
            subtitulo += " · " + owner;
        items.push_back({{"tipo", "orquidea"},
                         {"id", stmt.int_at(0)},
                         {"titulo", joined_name(stmt, 1, 4)},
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
    if (!patterns.empty()) {
        add_eventos(call.db, patterns, items);
        add_orquideas(call.db, patterns, items);
    }
    return Json{{"items", items}};
}

} // namespace

void add_search_routes(Router &router)
{
    router.get("buscar_global.php", buscar);
}

} // namespace zefa
