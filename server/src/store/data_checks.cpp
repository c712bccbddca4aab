/*
 * Guards the data a server starts on: it checks the database, narrows the rights on private files
 * and removes photo files that nothing refers to. check_database() picks the checks for the engine
 * and turns database errors into messages for the operator. PhotoFolderUse and
 * sweep_orphan_uploads() work through one PostgreSQL advisory lock, which uploads hold in shared
 * mode and a sweep holds alone. With SQLite that lock is skipped.
 */
#include "store/data_checks.h"

#include <set>
#include <stdexcept>
#include <string>

#include "store/image_files.h"
#include "store/pg_db.h"
#include "store/schema.h"
#include "store/store.h"

namespace zefa {

namespace {

// Shorter than the 10000 ms default of Database::open, so a locked file is reported soon at start.
constexpr int kCheckBusyMs = 2000;

[[noreturn]] void refuse(const std::filesystem::path &file, const std::string &problem)
{
    throw std::runtime_error(file.string() + " " + problem);
}

// Both queries leave out views, so a view with the name of an expected table does not count as
// that table. On PostgreSQL only the current schema is looked at.
std::set<std::string> table_names(db::Database &db)
{
    std::set<std::string> present;
    auto tables = db.prepare(db.engine() == db::Engine::Postgres
                                 ? "SELECT table_name FROM information_schema.tables "
                                   "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"
                                 : "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables.step())
        present.insert(tables.text_at(0));
    return present;
}

void check_tables(db::Database &db, const std::filesystem::path &file)
{
    const std::set<std::string> present = table_names(db);
    // Tested before the single tables, as otherwise an empty database would be reported as one
    // that lacks just the first table of the list.
    if (present.empty())
        refuse(
            file,
            "holds no tables: it is empty or not a ZEFA database (run `zefa-server init` on a new folder)");
    // Expected tables must be there; additional ones are accepted.
    for (const char *table : kTables) {
        if (!present.contains(table))
            refuse(file, std::string("is not a ZEFA database: the table \"") + table + "\" is missing");
    }
    if (db.engine() == db::Engine::Postgres) {
        for (const char *table : kSharedStateTables) {
            if (!present.contains(table))
                refuse(file, std::string("is not a ZEFA database: the table \"") + table + "\" is missing");
        }
    }
    // The version has to match exactly, so both an older and a newer schema are refused.
    if (const int version = schema_version(db); version != kSchemaVersion) {
        refuse(file, "has schema version " + std::to_string(version) + "; this server reads version " +
                         std::to_string(kSchemaVersion));
    }
    if (!get_setting(db, kMasterPasswordSetting))
        refuse(file, "has no master password (the folder was not initialised completely)");
}

void check_postgres_server(db::Database &db, const std::filesystem::path &name)
{
    auto encoding = db.prepare("SELECT current_setting('server_encoding'), current_setting('transaction_read_only')");
    // The query has no FROM clause and so gives exactly one row. Columns count from 0, unlike bind
    // parameters, which count from 1.
    encoding.step();
    if (encoding.text_at(0) != "UTF8")
        refuse(name, "stores text as " + encoding.text_at(0) + "; ZEFA needs a UTF8 database (createdb -E UTF8)");
    if (encoding.text_at(1) == "on")
        refuse(name, "is read-only here (a standby server?); connect to the primary");
}

// quick_check gives the single row "ok" for a sound file, or else one row per problem. Only "ok"
// returns from here; running out of rows leads to the refusal.
void check_integrity(db::Database &db, const std::filesystem::path &file)
{
    auto check = db.prepare("PRAGMA quick_check");
    std::string problems;
    while (check.step()) {
        const std::string line = check.text_at(0);
        if (line == "ok")
            return;
        // Limits the message, not the reading. The length is tested before appending, so the text
        // may pass 300: at 290 characters a line of 60 still goes in, making 352 with its
        // separator, and later lines are left out.
        if (problems.size() < 300)
            problems += (problems.empty() ? "" : "; ") + line;
    }
    refuse(file, "is damaged (" + problems + "); restore it from a backup (zefa-server backup)");
}

void check_write_lock(db::Database &db, const std::filesystem::path &file)
{
    try {
        // IMMEDIATE asks for the write lock at once, where a plain BEGIN would wait for the first
        // write and prove nothing here. The rollback gives the lock back with the data unchanged.
        db.exec("BEGIN IMMEDIATE");
        db.exec("ROLLBACK");
    } catch (const db::Error &error) {
        if (error.busy())
            refuse(file, "is locked by another process (is another zefa-server serving this folder?)");
        throw;
    }
}

// Connecting and reading have separate try blocks so that the operator learns which of the two
// failed. What refuse() throws is not a db::Error, so these handlers do not wrap it a second time.
void check_postgres(const db::Location &location)
{
    // Not a file here: the connection URL is put into a path so that both engines can share
    // refuse() and check_tables().
    const std::filesystem::path name = location.describe();
    std::unique_ptr<db::Database> db;
    try {
        db = db::connect(location);
    } catch (const db::Error &error) {
        refuse(name, std::string("cannot be reached: ") + error.what());
    }
    try {
        check_postgres_server(*db, name);
        check_tables(*db, name);
    } catch (const db::Error &error) {
        refuse(name, std::string("cannot be read: ") + error.what());
    }
}

} // namespace

void check_database(const db::Location &location)
{
    if (location.engine() == db::Engine::Postgres) {
        check_postgres(location);
        return;
    }
    const std::filesystem::path &file = location.sqlite_file;
    // With an error code these calls do not throw. A path that cannot be examined counts as no
    // regular file and is refused by the first test.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        refuse(file, "does not exist (run `zefa-server init` first)");
    // SQLite takes a file of zero bytes for a valid empty database, so quick_check would not
    // object to it.
    if (std::filesystem::file_size(file, ec) == 0)
        refuse(file, "is empty: it is not a ZEFA database (restore it from a backup)");
    // Damage is looked for first, since the table checks read from the same file. A lock met at
    // any of these steps gets the same message as in check_write_lock().
    try {
        const auto db = db::Database::open(file, kCheckBusyMs);
        check_integrity(*db, file);
        check_tables(*db, file);
        check_write_lock(*db, file);
    } catch (const db::Error &error) {
        if (error.busy())
            refuse(file, "is locked by another process (is another zefa-server serving this folder?)");
        refuse(file, std::string("cannot be read: ") + error.what());
    }
}

void restrict_data_files(const DataPaths &paths)
{
    const std::filesystem::path database = paths.database();
    // SQLite appends -wal and -shm to the whole file name (zefa.db-wal). Both can hold recent data
    // from the database, so they need the same rights. They exist only at times, hence the test
    // for existence in the loop.
    for (const auto &file : {database, std::filesystem::path(database.string() + "-wal"),
                             std::filesystem::path(database.string() + "-shm"), paths.server_key()}) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            // "replace" sets exactly these two bits and clears whatever group and others had.
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ec);
            if (ec)
                throw std::runtime_error("cannot make " + file.string() + " private: " + ec.message());
        }
    }
}

namespace {

const std::string kPhotoFolderLock = std::to_string(db::kPhotoFolderLockKey);

/// PostgreSQL: the photo folder's lock, alone; false when an upload or another sweep holds it.
bool try_lock_photo_folder(db::Database &db)
{
    if (db.engine() != db::Engine::Postgres)
        return true;
    auto lock = db.prepare("SELECT pg_try_advisory_lock(" + kPhotoFolderLock + ")");
    return lock.step() && lock.int_at(0) == 1;
}

void unlock_photo_folder(db::Database &db)
{
    if (db.engine() == db::Engine::Postgres)
        db.exec("SELECT pg_advisory_unlock(" + kPhotoFolderLock + ")");
}

// Collects the bare file names still in use, from photo rows and from post bodies. Rows store a
// path, so the uploads prefix is cut off to make it comparable with a directory entry; paths
// without the prefix are ignored.
std::set<std::string> named_photos(db::Database &db)
{
    Store store(db);
    std::set<std::string> named;
    for (const std::string &path : store.photo_file_paths()) {
        if (path.starts_with(kUploadsPrefix))
            named.insert(path.substr(kUploadsPrefix.size()));
    }
    for (const std::string &body : store.post_bodies()) {
        for (auto &name : stored_names_in(body))
            named.insert(std::move(name));
    }
    return named;
}

} // namespace

// Waits while a sweep holds the lock; several uploads can hold it together. The lock belongs to
// the connection and not to a transaction, so it outlasts a commit and must be released on the
// same connection.
PhotoFolderUse::PhotoFolderUse(db::Database &db) : m_db(db)
{
    if (m_db.engine() != db::Engine::Postgres)
        return;
    m_db.exec("SELECT pg_advisory_lock_shared(" + kPhotoFolderLock + ")");
    m_held = true;
}

PhotoFolderUse::~PhotoFolderUse()
{
    if (!m_held)
        return;
    try {
        m_db.exec("SELECT pg_advisory_unlock_shared(" + kPhotoFolderLock + ")");
    } catch (const std::exception &) {
        // A lost connection lets go of its locks by itself.
    }
}

// An empty result means that no sweep took place, while 0 means that one ran and removed nothing.
std::optional<std::size_t> sweep_orphan_uploads(db::Database &db, const std::filesystem::path &uploads_dir)
{
    if (!try_lock_photo_folder(db))
        return std::nullopt;
    // Releases the lock on every way out, including an exception while names are read or files are
    // listed.
    struct Unlock
    {
        db::Database &db;
        ~Unlock()
        {
            try {
                unlock_photo_folder(db);
            } catch (const std::exception &) {
                // As above: the server lets go of a lost connection's locks.
            }
        }
    } unlock{db};
    // Read after the lock is held: every upload that finished before is in it.
    const std::set<std::string> named = named_photos(db);
    std::size_t removed = 0;
    std::error_code ec;
    // A folder that cannot be opened gives an empty range through the error code, so the sweep
    // returns 0.
    for (const auto &entry : std::filesystem::directory_iterator(uploads_dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Only regular files whose names have the stored form are candidates; anything else placed
        // in the folder stays.
        if (!entry.is_regular_file() || !is_stored_name(name) || named.contains(name))
            continue;
        // A file that cannot be removed is not counted and does not stop the sweep.
        if (std::filesystem::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}

} // namespace zefa
