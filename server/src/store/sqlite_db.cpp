/*
 * Runs the store's SQL on SQLite. Opening a connection sets its journal, sync and foreign key
 * modes and adds the SQL function zefa_fold; statements are compiled when prepared and then bind,
 * step and read directly through SQLite's calls. Failures are turned into Error by sqlite_error(),
 * which sets busy and disk-full apart from the rest. Connections are opened without SQLite's own
 * mutex, so a connection and its statements may be used by one thread at a time.
 */
#include "store/sqlite_db.h"

#include <sqlite3.h>

#include "store/text_fold.h"

namespace zefa::db {

namespace {

// Makes fold_for_search() callable from SQL; NULL stays NULL instead of becoming empty text.
void fold_function(sqlite3_context *ctx, int /*argc*/, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is asked for before its length, because this call may convert the value and the
    // byte count has to be that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    const std::string folded = fold_for_search(std::string_view(text, length));
    // SQLITE_TRANSIENT makes SQLite copy the text, which is gone when this function returns.
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// The connection's message says more than the general text for the code, but the next call on the
// connection may replace it, so it is read at once.
[[noreturn]] void fail(sqlite3 *db, int rc, std::string_view context)
{
    throw sqlite_error(std::string(context) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
}

class SqliteStatement final : public StatementImpl
{
public:
    SqliteStatement(sqlite3 *db, std::string_view sql) : m_db(db)
    {
        sqlite3_stmt *raw = nullptr;
        // The length is passed because the view need not end in a zero. Only the first statement
        // of the text is compiled.
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        m_stmt.reset(raw);
        if (rc != SQLITE_OK)
            fail(db, rc, "prepare");
    }

    void bind_int(int index, std::int64_t value) override
    {
        check_bind(sqlite3_bind_int64(m_stmt.get(), index, value));
    }
    void bind_double(int index, double value) override
    {
        check_bind(sqlite3_bind_double(m_stmt.get(), index, value));
    }
    void bind_text(int index, std::string_view value) override
    {
        // SQLite takes its own copy, so the caller's text may go before the statement runs.
        check_bind(sqlite3_bind_text64(m_stmt.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8));
    }
    void bind_null(int index) override { check_bind(sqlite3_bind_null(m_stmt.get(), index)); }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(m_db, rc, "step");
    }
    void reset() override
    {
        // The return value only repeats an error that step() has already thrown. sqlite3_reset
        // keeps the bindings, hence the second call.
        sqlite3_reset(m_stmt.get());
        sqlite3_clear_bindings(m_stmt.get());
    }

    [[nodiscard]] int column_count() const override { return sqlite3_column_count(m_stmt.get()); }
    [[nodiscard]] std::string column_name(int column) const override
    {
        return sqlite3_column_name(m_stmt.get(), column);
    }
    [[nodiscard]] ValueKind kind_at(int column) const override
    {
        // Ask for the kind before the value: once a getter has converted the column, SQLite no
        // longer defines what this returns.
        switch (sqlite3_column_type(m_stmt.get(), column)) {
        case SQLITE_INTEGER:
            return ValueKind::Integer;
        case SQLITE_FLOAT:
            return ValueKind::Float;
        case SQLITE_NULL:
            return ValueKind::Null;
        default:
            return ValueKind::Text;
        }
    }
    [[nodiscard]] std::int64_t int_at(int column) const override
    {
        return sqlite3_column_int64(m_stmt.get(), column);
    }
    [[nodiscard]] double double_at(int column) const override
    {
        return sqlite3_column_double(m_stmt.get(), column);
    }
    [[nodiscard]] std::string_view text_view_at(int column) const override
    {
        // Text before length here too, as the call may convert the value. The view lasts until the
        // next step, reset or conversion of the column.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), column));
        if (!text)
            return {};
        return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt.get(), column))};
    }

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
    };
    void check_bind(int rc) const
    {
        if (rc != SQLITE_OK)
            fail(m_db, rc, "bind");
    }

    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

} // namespace

Error sqlite_error(const std::string &what, int code)
{
    // Extended codes carry the primary one in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Error(what, Error::Fault::Busy);
    if (primary == SQLITE_FULL)
        return Error(what, Error::Fault::NoSpace);
    return Error(what, Error::Fault::Other);
}

std::unique_ptr<Database> open_sqlite(const std::filesystem::path &file, int busy_timeout_ms)
{
    sqlite3 *handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed; the
        // message is copied first because it belongs to the handle. A null handle means memory ran
        // out.
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        throw sqlite_error("open " + file.string() + ": " + message, rc);
    }
    auto db = std::make_unique<SqliteDatabase>(handle);
    // Set before the first SQL, since switching to WAL can itself have to wait for another
    // connection's lock.
    sqlite3_busy_timeout(handle, busy_timeout_ms);
    sqlite3_extended_result_codes(handle, 1);
    // FULL: a write is acknowledged only once its commit is synced to disk.
    db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    // Functions belong to a connection, so each one registers its own. SQLITE_DETERMINISTIC allows
    // its use in indexes.
    sqlite3_create_function_v2(handle, "zefa_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, fold_function, nullptr, nullptr, nullptr);
    return db;
}

SqliteDatabase::SqliteDatabase(sqlite3 *handle) : m_handle(handle) {}

SqliteDatabase::~SqliteDatabase()
{
    // Unlike sqlite3_close, this accepts unfinished statements and frees the connection once the
    // last of them is finalized.
    sqlite3_close_v2(m_handle);
}

void SqliteDatabase::exec(std::string_view sql)
{
    // sqlite3_exec needs text that ends in a zero, which a view does not promise.
    const std::string text(sql);
    char *message = nullptr;
    const int rc = sqlite3_exec(m_handle, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then released with sqlite3_free, which
        // accepts null.
        const std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw sqlite_error("exec: " + what, rc);
    }
}

Statement SqliteDatabase::prepare(std::string_view sql)
{
    return Statement(std::make_unique<SqliteStatement>(m_handle, sql));
}

int SqliteDatabase::changes() const
{
    // Counts the rows of the latest INSERT, UPDATE or DELETE itself, without those removed by
    // foreign key cascades.
    return sqlite3_changes(m_handle);
}

void SqliteDatabase::begin_write()
{
    // Takes the write lock at the start, where the busy time-out applies. With a plain BEGIN, a
    // transaction that has read first can fail at its first write without waiting, if another
    // connection wrote meanwhile.
    exec("BEGIN IMMEDIATE");
}

} // namespace zefa::db
