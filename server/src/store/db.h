#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace zefa {
class JsonWriter;
}

namespace zefa::db {

/// A failure reported by SQLite; `busy()` tells a lock time-out from other faults.
class Error : public std::runtime_error
{
public:
    Error(const std::string &what, int code);
    [[nodiscard]] bool busy() const;
    /// The disk (or the database's size limit) is full.
    [[nodiscard]] bool no_space() const;

private:
    int m_code;
};

/// One prepared statement. Values are only ever passed through the bind functions.
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);

    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, std::nullptr_t);
    Statement &bind(int index, const std::optional<std::string> &value);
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
    bool step();
    /// Runs a statement that returns no rows.
    void run();
    /// Makes the statement ready to run again with new values.
    void reset();

    [[nodiscard]] std::int64_t int_at(int column) const;
    [[nodiscard]] std::string text_at(int column) const;
    [[nodiscard]] bool null_at(int column) const;
    /// The current row as an object keyed by column names, with SQLite's own value types.
    [[nodiscard]] nlohmann::json row_object() const;
    /// Every remaining row as an array of objects.
    nlohmann::json all_rows();
    /// Every remaining row written as the JSON text all_rows() would dump to (members in name
    /// order, SQLite's value types), column by column, without building the rows first.
    void write_rows(JsonWriter &out);

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *stmt) const;
    };
    [[nodiscard]] nlohmann::json value_at(int column) const;
    void check_bind(int rc) const;

    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

/// One connection, opened in WAL mode with foreign keys enforced.
class Database
{
public:
    static std::unique_ptr<Database> open(const std::filesystem::path &file, int busy_timeout_ms = 10000);

    /// Runs fixed SQL text without parameters (schema and pragmas only).
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);
    [[nodiscard]] std::int64_t last_insert_id() const;
    [[nodiscard]] int changes() const;
    [[nodiscard]] sqlite3 *handle() const { return m_handle; }

    /// Only open() can make the key, so a Database always comes configured.
    class Key
    {
        friend class Database;
        Key() = default;
    };
    Database(Key, sqlite3 *handle);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

private:
    sqlite3 *m_handle;
};

/// BEGIN IMMEDIATE ... COMMIT; rolls back when left without commit().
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

/// Hands out connections to request threads and takes them back.
class Pool
{
public:
    explicit Pool(std::filesystem::path file);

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

private:
    void give_back(std::unique_ptr<Database> db);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_idle;
};

} // namespace zefa::db
