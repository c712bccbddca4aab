#pragma once

#include <cstddef>
#include <filesystem>

#include "store/data_paths.h"
#include "store/db.h"

namespace zefa {

/// Checks the data folder's database before the server answers anyone: that it is a ZEFA
/// database (tables, version, master password), passes SQLite's quick check, and can take the
/// write lock. Throws std::runtime_error with a message for the operator.
void check_database(const std::filesystem::path &file);

/// The files that hold password hashes, sessions and the TLS key are readable by their owner
/// only (0600), whatever the folder's own mode.
void restrict_data_files(const DataPaths &paths);

/// Removes stored photo files that no record names (a photo row, or a news body's image): what
/// an upload left behind when the server stopped between its file and its row. Returns how many.
std::size_t sweep_orphan_uploads(db::Database &db, const std::filesystem::path &uploads_dir);

} // namespace zefa
