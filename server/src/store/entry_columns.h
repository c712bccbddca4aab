#pragma once

#include <string>
#include <string_view>

#include "routes/entry_fields.h"
#include "store/db.h"

namespace zefa {

/// "numero_registro, genero, ..." — the column list, built from the fixed keys of an entry; with
/// a table prefix each column is written "o.genero AS genero".
[[nodiscard]] std::string entry_column_list(std::string_view prefix = "");
/// "?2, ?3, ..." with one placeholder per key, starting at the given parameter number.
[[nodiscard]] std::string entry_placeholders(int first_index);
/// "numero_registro = ?2, genero = ?3, ..." for an UPDATE, starting at the given parameter.
[[nodiscard]] std::string entry_assignments(int first_index);
/// The columns' definitions in the engine's types, for the table definition.
[[nodiscard]] std::string entry_column_definitions(db::Engine engine);

} // namespace zefa
