#pragma once

#include <filesystem>
#include <memory>

#include "store/db.h"

struct sqlite3;

namespace zefa::db {

/// A SQLite connection: WAL mode, synchronous commits, foreign keys, the search fold function.
class SqliteDatabase final : public Database
{
public:
    explicit SqliteDatabase(sqlite3 *handle);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    [[nodiscard]] Engine engine() const override { return Engine::Sqlite; }
    void exec(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    [[nodiscard]] int changes() const override;
    void begin_write() override;
    [[nodiscard]] sqlite3 *handle() const { return m_handle; }

private:
    sqlite3 *m_handle;
};

[[nodiscard]] std::unique_ptr<Database> open_sqlite(const std::filesystem::path &file, int busy_timeout_ms = 10000);

/// The error SQLite reports with this code, as the server's own Error.
[[nodiscard]] Error sqlite_error(const std::string &what, int code);

} // namespace zefa::db
