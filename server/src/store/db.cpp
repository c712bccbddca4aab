#include "store/db.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/json_writer.h"
#include "store/text_fold.h"

namespace zefa::db {

namespace {

void fold_function(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    const std::string folded = fold_for_search(std::string_view(text, length));
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

[[noreturn]] void fail(sqlite3 *db, int rc, std::string_view context)
{
    throw Error(std::string(context) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
}

} // namespace

Error::Error(const std::string &what, int code) : std::runtime_error(what), m_code(code) {}

bool Error::busy() const
{
    const int primary = m_code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Error::no_space() const
{
    return (m_code & 0xff) == SQLITE_FULL;
}

void Statement::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    m_stmt.reset(raw);
    if (rc != SQLITE_OK)
        fail(db, rc, "prepare");
}

void Statement::check_bind(int rc) const
{
    if (rc != SQLITE_OK)
        fail(m_db, rc, "bind");
}

Statement &Statement::bind(int index, std::int64_t value)
{
    check_bind(sqlite3_bind_int64(m_stmt.get(), index, value));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check_bind(sqlite3_bind_double(m_stmt.get(), index, value));
    return *this;
}

Statement &Statement::bind(int index, std::string_view value)
{
    check_bind(
        sqlite3_bind_text64(m_stmt.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(int index, std::nullptr_t)
{
    check_bind(sqlite3_bind_null(m_stmt.get(), index));
    return *this;
}

Statement &Statement::bind(int index, const std::optional<std::string> &value)
{
    return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}

Statement &Statement::bind_json(int index, const nlohmann::json &value)
{
    if (value.is_number_integer())
        return bind(index, value.get<std::int64_t>());
    if (value.is_number())
        return bind(index, value.get<double>());
    if (value.is_string())
        return bind(index, value.get_ref<const std::string &>());
    if (value.is_boolean())
        return bind(index, value.get<bool>() ? 1 : 0);
    return bind(index, nullptr);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, rc, "step");
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
}

std::int64_t Statement::int_at(int column) const
{
    return sqlite3_column_int64(m_stmt.get(), column);
}

std::string Statement::text_at(int column) const
{
    const auto *text = sqlite3_column_text(m_stmt.get(), column);
    if (!text)
        return {};
    return {reinterpret_cast<const char *>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt.get(), column))};
}

bool Statement::null_at(int column) const
{
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}

nlohmann::json Statement::value_at(int column) const
{
    switch (sqlite3_column_type(m_stmt.get(), column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt.get(), column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt.get(), column);
    case SQLITE_NULL:
        return nullptr;
    default:
        return text_at(column);
    }
}

nlohmann::json Statement::row_object() const
{
    nlohmann::json row = nlohmann::json::object();
    const int count = sqlite3_column_count(m_stmt.get());
    for (int column = 0; column < count; ++column) {
        row[sqlite3_column_name(m_stmt.get(), column)] = value_at(column);
    }
    return row;
}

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
    std::vector<Member> members;
    const int count = sqlite3_column_count(m_stmt.get());
    for (int column = 0; column < count; ++column)
        members.push_back({sqlite3_column_name(m_stmt.get(), column), column, {}});
    std::stable_sort(members.begin(), members.end(),
                     [](const Member &a, const Member &b) { return a.name < b.name; });
    std::vector<Member> kept;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].name == members[i].name)
            continue;
        kept.push_back(std::move(members[i]));
        std::string &prefix = kept.back().prefix;
        if (kept.size() > 1)
            prefix.push_back(',');
        prefix.append(JsonWriter::quoted(kept.back().name));
        prefix.push_back(':');
    }
    out.raw('[');
    bool first = true;
    while (step()) {
        out.raw(first ? "{" : ",{");
        first = false;
        for (const Member &member : kept) {
            out.raw(member.prefix);
            sqlite3_stmt *stmt = m_stmt.get();
            switch (sqlite3_column_type(stmt, member.column)) {
            case SQLITE_INTEGER:
                out.integer(sqlite3_column_int64(stmt, member.column));
                break;
            case SQLITE_FLOAT:
                out.number(sqlite3_column_double(stmt, member.column));
                break;
            case SQLITE_NULL:
                out.null();
                break;
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, member.column));
                const auto length = static_cast<std::size_t>(sqlite3_column_bytes(stmt, member.column));
                out.string(text ? std::string_view(text, length) : std::string_view());
                break;
            }
            }
        }
        out.raw('}');
    }
    out.raw(']');
}

std::unique_ptr<Database> Database::open(const std::filesystem::path &file, int busy_timeout_ms)
{
    sqlite3 *handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        throw Error("open " + file.string() + ": " + message, rc);
    }
    auto db = std::make_unique<Database>(Key{}, handle);
    sqlite3_busy_timeout(handle, busy_timeout_ms);
    sqlite3_extended_result_codes(handle, 1);
    // FULL: a write is acknowledged only once its commit is synced to disk.
    db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    sqlite3_create_function_v2(handle, "zefa_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, fold_function, nullptr, nullptr, nullptr);
    return db;
}

Database::Database(Key, sqlite3 *handle) : m_handle(handle) {}

Database::~Database()
{
    sqlite3_close_v2(m_handle);
}

void Database::exec(std::string_view sql)
{
    const std::string text(sql);
    char *message = nullptr;
    const int rc = sqlite3_exec(m_handle, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error("exec: " + what, rc);
    }
}

Statement Database::prepare(std::string_view sql)
{
    return Statement(m_handle, sql);
}

std::int64_t Database::last_insert_id() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

int Database::changes() const
{
    return sqlite3_changes(m_handle);
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.exec("ROLLBACK");
    } catch (const Error &) {
        // The connection already left the transaction (for example after a failed COMMIT).
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_done = true;
}

Pool::Pool(std::filesystem::path file) : m_file(std::move(file)) {}

Pool::Lease::Lease(Pool &pool, std::unique_ptr<Database> db) : m_pool(pool), m_db(std::move(db)) {}

Pool::Lease::~Lease()
{
    m_pool.give_back(std::move(m_db));
}

Pool::Lease Pool::acquire()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto db = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    return Lease(*this, Database::open(m_file));
}

void Pool::give_back(std::unique_ptr<Database> db)
{
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(db));
}

} // namespace zefa::db
