/*
 * Deletes events, entries and photos together with their image files, and answers whether an event
 * or entry exists. Each delete function supplies two queries on the same id, one that lists the
 * photo paths and one that deletes the row. delete_with_files runs them in a fixed order: collect
 * paths, delete, commit, remove files.
 */
#include "store/entry_store.h"

#include <string_view>

#include "store/image_files.h"

namespace zefa {

namespace {

std::vector<std::string> photo_paths(db::Database &db, std::string_view sql, std::int64_t id)
{
    auto stmt = db.prepare(sql);
    stmt.bind_all(id);
    std::vector<std::string> paths;
    while (stmt.step())
        paths.push_back(stmt.text_at(0));
    return paths;
}

bool delete_with_files(db::Database &db, const std::filesystem::path &uploads_dir,
                       std::string_view photos_sql, std::string_view delete_sql, std::int64_t id)
{
    db::Transaction tx(db);
    // The paths must be read first: once the delete has cascaded, the photo rows are gone and this
    // query would find nothing.
    const auto paths = photo_paths(db, photos_sql, id);
    db.prepare(delete_sql).bind_all(id).run();
    // An unknown id is not an error; it changes no rows and the result is false.
    const bool deleted = db.changes() > 0;
    tx.commit();
    // Files cannot be rolled back, so they go only after the commit. A crash in between leaves
    // unused files, not rows that point to missing ones.
    remove_stored_files(uploads_dir, paths);
    return deleted;
}

bool exists(db::Database &db, std::string_view sql, std::int64_t id)
{
    auto stmt = db.prepare(sql);
    stmt.bind_all(id);
    // The selected value is irrelevant; a first row is the whole answer.
    return stmt.step();
}

} // namespace

bool delete_evento(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id)
{
    // Photos refer to an entry, not to the event, so the event's photos are reached through its
    // orquideas rows.
    return delete_with_files(db, uploads_dir,
                             "SELECT f.file_path FROM fotos f JOIN orquideas o ON o.id = f.orquidea_id "
                             "WHERE o.evento_id = ?1",
                             "DELETE FROM eventos WHERE id = ?1", id);
}

bool delete_orquidea(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id)
{
    return delete_with_files(db, uploads_dir, "SELECT file_path FROM fotos WHERE orquidea_id = ?1",
                             "DELETE FROM orquideas WHERE id = ?1", id);
}

bool delete_foto(db::Database &db, const std::filesystem::path &uploads_dir, std::int64_t id)
{
    return delete_with_files(db, uploads_dir, "SELECT file_path FROM fotos WHERE id = ?1",
                             "DELETE FROM fotos WHERE id = ?1", id);
}

bool evento_exists(db::Database &db, std::int64_t id)
{
    return exists(db, "SELECT 1 FROM eventos WHERE id = ?1", id);
}

bool orquidea_exists(db::Database &db, std::int64_t id)
{
    return exists(db, "SELECT 1 FROM orquideas WHERE id = ?1", id);
}

} // namespace zefa
