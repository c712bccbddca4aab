/*
 * Generates the SQL fragments for an entry's columns from the kEntryFields table. Each public
 * function passes join_fields a small lambda that writes one field, so all fragments follow the
 * same field order. That shared order is what lets a column list and a placeholder list match up
 * by position in one statement.
 */
#include "store/entry_columns.h"

namespace zefa {

namespace {

template<typename Piece>
std::string join_fields(Piece piece)
{
    std::string out;
    int position = 0;
    for (const auto &field : kEntryFields) {
        // Tests the text rather than the position, so a piece must not be empty.
        if (!out.empty())
            out += ", ";
        out += piece(field, position++);
    }
    return out;
}

std::string_view sql_type(FieldKind kind, db::Engine engine)
{
    const bool postgres = engine == db::Engine::Postgres;
    switch (kind) {
    case FieldKind::Count:
        return postgres ? "bigint" : "INTEGER";
    case FieldKind::Measure:
        return postgres ? "double precision" : "REAL";
    // Text leaves the switch for the return below it, which also covers values outside the enum.
    case FieldKind::Text:
        break;
    }
    return postgres ? "text" : "TEXT";
}

} // namespace

std::string entry_column_list(std::string_view prefix)
{
    return join_fields([prefix](const EntryField &field, int) {
        const std::string key(field.key);
        // The prefix brings its own dot: "o." and "genero" give "o.genero AS genero".
        return prefix.empty() ? key : std::string(prefix) + key + " AS " + key;
    });
}

std::string entry_placeholders(int first_index)
{
    return join_fields([first_index](const EntryField &, int position) {
        // Positions count from 0, so first_index 2 gives ?2, ?3 and so on, leaving ?1 to the
        // caller.
        return "?" + std::to_string(first_index + position);
    });
}

std::string entry_assignments(int first_index)
{
    return join_fields([first_index](const EntryField &field, int position) {
        return std::string(field.key) + " = ?" + std::to_string(first_index + position);
    });
}

std::string entry_column_definitions(db::Engine engine)
{
    return join_fields([engine](const EntryField &field, int) {
        return std::string(field.key) + " " + std::string(sql_type(field.kind, engine));
    });
}

} // namespace zefa
