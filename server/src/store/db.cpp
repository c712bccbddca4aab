/*
 * Gives the server one database interface over SQLite and PostgreSQL. Statement passes binds,
 * steps and reads to the engine's StatementImpl and adds the conversions to and from JSON.
 * Transaction ties the write lock to a scope. connect() chooses the engine from the Location, and
 * Pool reuses connections, each lent to one Lease at a time and handed back when that Lease ends.
 */
#include "store/db.h"

#include <algorithm>

#include "store/json_writer.h"
#include "store/pg_db.h"
#include "store/sqlite_db.h"

namespace zefa::db {

Error::Error(const std::string &what, Fault fault) : std::runtime_error(what), m_fault(fault) {}

Statement &Statement::bind(int index, std::int64_t value)
{
    m_impl->bind_int(index, value);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    m_impl->bind_double(index, value);
    return *this;
}

Statement &Statement::bind(int index, std::string_view value)
{
    m_impl->bind_text(index, value);
    return *this;
}

Statement &Statement::bind(int index, std::nullptr_t)
{
    m_impl->bind_null(index);
    return *this;
}

// An empty optional becomes SQL NULL, which is not the same as binding an empty text.
Statement &Statement::bind(int index, const std::optional<std::string> &value)
{
    return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}

Statement &Statement::bind(int index, const std::optional<std::int64_t> &value)
{
    return value ? bind(index, *value) : bind(index, nullptr);
}

Statement &Statement::bind_json(int index, const nlohmann::json &value)
{
    // Integers must be tested before is_number(), which is true for them as well: 7 would
    // otherwise be bound as 7.0.
    if (value.is_number_integer())
        return bind(index, value.get<std::int64_t>());
    if (value.is_number())
        return bind(index, value.get<double>());
    if (value.is_string())
        return bind(index, value.get_ref<const std::string &>());
    if (value.is_boolean())
        return bind(index, value.get<bool>() ? 1 : 0);
    // Null ends up here, and so would an array or an object.
    return bind(index, nullptr);
}

// Steps to the end, since a statement does nothing until it is stepped. Rows it may return are
// dropped.
void Statement::run()
{
    while (step()) {
    }
}

nlohmann::json Statement::value_at(int column) const
{
    switch (m_impl->kind_at(column)) {
    case ValueKind::Integer:
        return m_impl->int_at(column);
    case ValueKind::Float:
        return m_impl->double_at(column);
    case ValueKind::Null:
        return nullptr;
    case ValueKind::Text:
        break;
    }
    return text_at(column);
}

nlohmann::json Statement::row_object() const
{
    nlohmann::json row = nlohmann::json::object();
    const int count = m_impl->column_count();
    for (int column = 0; column < count; ++column)
        row[m_impl->column_name(column)] = value_at(column);
    return row;
}

// Starts with a step, so a row already reached by an earlier step() is not included. No rows give
// an empty array.
nlohmann::json Statement::all_rows()
{
    nlohmann::json rows = nlohmann::json::array();
    while (step())
        rows.push_back(row_object());
    return rows;
}

void Statement::write_rows(JsonWriter &out)
{
    // An object keeps one member per name, in name order, holding the last column of that name.
    struct Member
    {
        std::string name;
        int column = 0;
        std::string prefix; ///< the quoted name and its colon, after a comma when not first
    };
    // The first step runs the statement, after which every engine knows its columns.
    bool more = step();
    std::vector<Member> members;
    const int count = m_impl->column_count();
    for (int column = 0; column < count; ++column)
        members.push_back({m_impl->column_name(column), column, {}});
    // Stability keeps columns of equal name in query order, so the last of each group is the
    // rightmost one. Columns id, nombre, id sort to id(0), id(2), nombre(1), and the loop below
    // keeps id(2) and nombre(1).
    std::stable_sort(members.begin(), members.end(),
                     [](const Member &a, const Member &b) { return a.name < b.name; });
    std::vector<Member> kept;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].name == members[i].name)
            continue;
        kept.push_back(std::move(members[i]));
        std::string &prefix = kept.back().prefix;
        // The comma, name and colon are built once here and reused for each row; in the example
        // they are "id": and ,"nombre":.
        if (kept.size() > 1)
            prefix.push_back(',');
        prefix.append(JsonWriter::quoted(kept.back().name));
        prefix.push_back(':');
    }
    out.raw('[');
    bool first = true;
    // The first row was already fetched above, so the loop writes before it steps. Stepping first
    // would lose that row.
    for (; more; more = step()) {
        out.raw(first ? "{" : ",{");
        first = false;
        for (const Member &member : kept) {
            out.raw(member.prefix);
            switch (m_impl->kind_at(member.column)) {
            case ValueKind::Integer:
                out.integer(m_impl->int_at(member.column));
                break;
            case ValueKind::Float:
                out.number(m_impl->double_at(member.column));
                break;
            case ValueKind::Null:
                out.null();
                break;
            case ValueKind::Text:
                out.string(m_impl->text_view_at(member.column));
                break;
            }
        }
        out.raw('}');
    }
    out.raw(']');
}

std::unique_ptr<Database> Database::open(const std::filesystem::path &file, int busy_timeout_ms)
{
    return open_sqlite(file, busy_timeout_ms);
}

// If begin_write() throws, the object never existed and its destructor does not run, so no
// ROLLBACK is sent for a transaction that did not start.
Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin_write();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.exec("ROLLBACK");
    } catch (const std::exception &) {
        // The connection already left the transaction (for example after a failed COMMIT).
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    // Set only once COMMIT has succeeded; after a failed one the destructor still tries to roll
    // back.
    m_done = true;
}

bool is_postgres_url(std::string_view text)
{
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

std::string Location::describe() const
{
    return postgres_url.empty() ? sqlite_file.string() : postgres_url;
}

// A PostgreSQL URL takes precedence when the location also names a SQLite file.
std::unique_ptr<Database> connect(const Location &location)
{
    if (location.engine() == Engine::Postgres)
        return open_postgres(location.postgres_url);
    return open_sqlite(location.sqlite_file);
}

Pool::Pool(Location location) : m_location(std::move(location)) {}

Pool::Lease::Lease(Pool &pool, std::unique_ptr<Database> db) : m_pool(pool), m_db(std::move(db)) {}

// Runs on exceptions too, so a failed request still hands its connection back. The Pool must
// outlive its leases.
Pool::Lease::~Lease()
{
    m_pool.give_back(std::move(m_db));
}

// A Lease can be neither copied nor moved, so both returns build it directly in the caller's
// variable.
Pool::Lease Pool::acquire()
{
    {
        // The mutex covers only the idle list. Connecting happens after it is released, so a slow
        // connection does not hold up threads that could take an idle one.
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto db = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    return Lease(*this, connect(m_location));
}

void Pool::give_back(std::unique_ptr<Database> db)
{
    // A connection the server lost is closed; the next request opens a new one.
    if (!db->usable())
        return;
    // Taken after the usability test, so only the change to the list is locked.
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(db));
}

} // namespace zefa::db
