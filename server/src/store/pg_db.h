#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/db.h"

struct pg_conn;

namespace zefa::db {

/// A PostgreSQL connection through libpq: UTF-8, UTC, writes waiting at most 10 s for a lock
/// (then reported busy, as SQLite's busy time-out is).
class PgDatabase final : public Database
{
public:
    explicit PgDatabase(pg_conn *handle);
    ~PgDatabase() override;
    PgDatabase(const PgDatabase &) = delete;
    PgDatabase &operator=(const PgDatabase &) = delete;

    [[nodiscard]] Engine engine() const override { return Engine::Postgres; }
    void exec(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    [[nodiscard]] int changes() const override { return m_changes; }
    void begin_write() override;
    [[nodiscard]] bool usable() const override;

    [[nodiscard]] pg_conn *handle() const { return m_handle; }
    void set_changes(int changes) { m_changes = changes; }
    /// The error of a failed command, mapped to the server's faults by its SQLSTATE.
    [[nodiscard]] Error error(std::string_view context, const char *sqlstate) const;

private:
    pg_conn *m_handle;
    int m_changes = 0;
};

/// Opens a connection; throws Error (busy: the server may come back) when it cannot.
[[nodiscard]] std::unique_ptr<Database> open_postgres(const std::string &url);

/// SQL written with SQLite's ?1, ?2 ... parameters, with PostgreSQL's $1, $2 ... instead (text
/// inside quotes is left alone).
[[nodiscard]] std::string numbered_parameters(std::string_view sql);

/// Advisory lock keys of the server's own (the write lock, the photo folder).
inline constexpr std::int64_t kWriteLockKey = 0x7a656661'00000001;
inline constexpr std::int64_t kPhotoFolderLockKey = 0x7a656661'00000002;

} // namespace zefa::db
