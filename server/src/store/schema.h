#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace zefa {

/// Creates every table of a new database, in the connection's engine.
void create_schema(db::Database &db);
/// The version of the tables the database holds (0 when it holds none of ours).
[[nodiscard]] int schema_version(db::Database &db);

/// Small key-value settings (the master password hash lives here).
void put_setting(db::Database &db, std::string_view key, std::string_view value);
[[nodiscard]] std::optional<std::string> get_setting(db::Database &db, std::string_view key);

inline constexpr std::string_view kMasterPasswordSetting = "master_password_hash";
/// The version of the tables create_schema() makes (SQLite: PRAGMA user_version; PostgreSQL: the
/// setting below).
inline constexpr int kSchemaVersion = 1;
inline constexpr std::string_view kSchemaVersionSetting = "schema_version";

/// The tables every ZEFA database holds.
inline constexpr const char *kTables[] = {"settings",  "admins",  "sessions", "eventos",
                                          "orquideas", "premios", "fotos",    "posts"};
/// The tables of the state that server processes sharing a PostgreSQL database agree on (with the
/// counters that tell them their kept lists are out of date).
inline constexpr const char *kSharedStateTables[] = {"login_failures", "session_unlocks", "idempotency_answers",
                                                     "list_versions"};

} // namespace zefa
