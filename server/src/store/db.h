#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zefa {
class JsonWriter;
}

namespace zefa::db {

/// The engines a server can keep its data in: SQLite (one file in the data folder, the default)
/// or a PostgreSQL server shared by several zefa-server processes.
enum class Engine { Sqlite, Postgres };

/// A failure reported by the database engine; `busy()` tells a lock time-out (or an unreachable
/// server) from other faults.
class Error : public std::runtime_error
{
public:
    enum class Fault { Other, Busy, NoSpace };
    Error(const std::string &what, Fault fault);
    [[nodiscard]] bool busy() const { return m_fault == Fault::Busy; }
    /// The disk (or the database's size limit) is full.
    [[nodiscard]] bool no_space() const { return m_fault == Fault::NoSpace; }

private:
    Fault m_fault;
};

/// What a column holds in the current row.
enum class ValueKind { Integer, Float, Text, Null };

/// One engine's prepared statement; Statement is the handle the rest of the server uses.
class StatementImpl
{
public:
    virtual ~StatementImpl() = default;
    virtual void bind_int(int index, std::int64_t value) = 0;
    virtual void bind_double(int index, double value) = 0;
    virtual void bind_text(int index, std::string_view value) = 0;
    virtual void bind_null(int index) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    [[nodiscard]] virtual int column_count() const = 0;
    [[nodiscard]] virtual std::string column_name(int column) const = 0;
    [[nodiscard]] virtual ValueKind kind_at(int column) const = 0;
    [[nodiscard]] virtual std::int64_t int_at(int column) const = 0;
    [[nodiscard]] virtual double double_at(int column) const = 0;
    [[nodiscard]] virtual std::string_view text_view_at(int column) const = 0;
};

/// One prepared statement. Values are only ever passed through the bind functions; parameters
/// are written ?1, ?2, ... in the SQL text of either engine.
class Statement
{
public:
    explicit Statement(std::unique_ptr<StatementImpl> impl) : m_impl(std::move(impl)) {}

    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, std::nullptr_t);
    Statement &bind(int index, const std::optional<std::string> &value);
    Statement &bind(int index, const std::optional<std::int64_t> &value);
    /// Binds a JSON scalar: null, number or text (what the request checks let through).
    Statement &bind_json(int index, const nlohmann::json &value);

    template<typename... Values>
    Statement &bind_all(const Values &...values)
    {
        int index = 1;
        (bind(index++, values), ...);
        return *this;
    }

    /// Advances to the next row; false once the statement is done.
    bool step() { return m_impl->step(); }
    /// Runs a statement that returns no rows.
    void run();
    /// Makes the statement ready to run again with new values.
    void reset() { m_impl->reset(); }

    [[nodiscard]] std::int64_t int_at(int column) const { return m_impl->int_at(column); }
    [[nodiscard]] std::string text_at(int column) const { return std::string(m_impl->text_view_at(column)); }
    [[nodiscard]] bool null_at(int column) const { return m_impl->kind_at(column) == ValueKind::Null; }
    /// The current row as an object keyed by column names, with the engine's own value types.
    [[nodiscard]] nlohmann::json row_object() const;
    /// Every remaining row as an array of objects.
    nlohmann::json all_rows();
    /// Every remaining row written as the JSON text all_rows() would dump to (members in name
    /// order), column by column, without building the rows first.
    void write_rows(JsonWriter &out);

private:
    [[nodiscard]] nlohmann::json value_at(int column) const;

    std::unique_ptr<StatementImpl> m_impl;
};

/// One connection to the database, of either engine.
class Database
{
public:
    /// A SQLite file, opened in WAL mode with foreign keys enforced.
    static std::unique_ptr<Database> open(const std::filesystem::path &file, int busy_timeout_ms = 10000);

    virtual ~Database() = default;
    [[nodiscard]] virtual Engine engine() const = 0;
    /// Runs fixed SQL text without parameters (schema and settings only).
    virtual void exec(std::string_view sql) = 0;
    virtual Statement prepare(std::string_view sql) = 0;
    /// Rows changed by the last statement run.
    [[nodiscard]] virtual int changes() const = 0;
    /// Starts a transaction that holds the database's write lock: one at a time, across every
    /// process sharing the database.
    virtual void begin_write() = 0;
    /// False once the connection is lost; a pool then drops it.
    [[nodiscard]] virtual bool usable() const { return true; }
};

/// A transaction holding the write lock; rolls back when left without commit().
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

/// Where the data is: the data folder's SQLite file, or a PostgreSQL connection URL.
struct Location
{
    std::filesystem::path sqlite_file;
    std::string postgres_url;

    [[nodiscard]] Engine engine() const { return postgres_url.empty() ? Engine::Sqlite : Engine::Postgres; }
    /// For messages: the file, or the URL (which never holds a password).
    [[nodiscard]] std::string describe() const;
};

/// True for "postgresql://..." and "postgres://..." URLs.
[[nodiscard]] bool is_postgres_url(std::string_view text);
/// Opens a connection to the location's database.
[[nodiscard]] std::unique_ptr<Database> connect(const Location &location);

/// Hands out connections to request threads and takes them back.
class Pool
{
public:
    explicit Pool(Location location);

    class Lease
    {
    public:
        Lease(Pool &pool, std::unique_ptr<Database> db);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Database &operator*() const { return *m_db; }
        Database *operator->() const { return m_db.get(); }

    private:
        Pool &m_pool;
        std::unique_ptr<Database> m_db;
    };

    Lease acquire();
    [[nodiscard]] const Location &location() const { return m_location; }

private:
    void give_back(std::unique_ptr<Database> db);

    Location m_location;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_idle;
};

} // namespace zefa::db
