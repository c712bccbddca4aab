#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace zefa {

/// Creates every table of a new database.
void create_schema(db::Database &db);

/// Small key-value settings (the master password hash lives here).
void put_setting(db::Database &db, std::string_view key, std::string_view value);
[[nodiscard]] std::optional<std::string> get_setting(db::Database &db, std::string_view key);

inline constexpr std::string_view kMasterPasswordSetting = "master_password_hash";
/// PRAGMA user_version of the tables create_schema() makes.
inline constexpr int kSchemaVersion = 1;

} // namespace zefa
