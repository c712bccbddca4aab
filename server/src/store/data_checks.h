#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "store/data_paths.h"
#include "store/db.h"

namespace zefa {

/// Checks the database before the server answers anyone: that it is a ZEFA database (tables,
/// version, master password) and that the server may write to it. A SQLite file must also pass
/// SQLite's quick check and take the write lock; a PostgreSQL database must store UTF-8 and not
/// be a read-only standby. Throws std::runtime_error with a message for the operator.
void check_database(const db::Location &location);
inline void check_database(const std::filesystem::path &file)
{
    check_database(db::Location{file, {}});
}

/// The files that hold password hashes, sessions and the TLS key are readable by their owner
/// only (0600), whatever the folder's own mode.
void restrict_data_files(const DataPaths &paths);

/// Removes stored photo files that no record names (a photo row, or a news body's image): what
/// an upload left behind when the server stopped between its file and its row. Returns how many,
/// or none when another process sharing the database is sweeping or uploading right now.
std::optional<std::size_t> sweep_orphan_uploads(db::Database &db, const std::filesystem::path &uploads_dir);

/// Held by an upload from writing its file until its row exists: the sweep of processes sharing
/// the photo folder never runs meanwhile, so it never takes a file whose row is on its way. (One
/// process alone sweeps before it serves, so SQLite needs nothing.)
class PhotoFolderUse
{
public:
    explicit PhotoFolderUse(db::Database &db);
    ~PhotoFolderUse();
    PhotoFolderUse(const PhotoFolderUse &) = delete;
    PhotoFolderUse &operator=(const PhotoFolderUse &) = delete;

private:
    db::Database &m_db;
    bool m_held = false;
};

} // namespace zefa
