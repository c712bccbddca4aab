#pragma once

#include <filesystem>

namespace zefa {

/// Copies the database to `target` (which must not exist yet) with SQLite's online backup: the
/// copy is one consistent state even while a server writes, and it is checked, synced and put in
/// place whole. Throws std::runtime_error with a message for the operator.
void backup_database(const std::filesystem::path &source, const std::filesystem::path &target);

} // namespace zefa
