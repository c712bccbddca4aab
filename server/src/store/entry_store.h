#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/db.h"

namespace zefa {

/// Deletions that also take the photo files away. Rows go in one transaction (entries, awards
/// and photo records follow by cascade); the files are removed after it commits. Each returns
/// false when there was nothing to delete.
bool delete_evento(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id);
bool delete_orquidea(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id);
bool delete_foto(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id);

[[nodiscard]] bool evento_exists(db::Database &db, std::int64_t id);
[[nodiscard]] bool orquidea_exists(db::Database &db, std::int64_t id);

} // namespace zefa
