/*
 * Copies a SQLite database into a ".partial" sibling of the target, which takes its final name
 * only after the copy has been checked and synced. backup_database drives the steps: it checks the
 * source, creates the partial file, has copy_pages run SQLite's backup between two connections,
 * then checks, syncs and renames. An exception after the partial file is created removes that file
 * and passes on to the caller.
 */
#include "store/db_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "store/data_checks.h"
#include "store/db.h"
#include "store/sqlite_db.h"

namespace zefa {

namespace {

// With the 20 ms sleep after each busy try, 500 tries add up to about 10 seconds of waiting.
constexpr int kMaxBusyRetries = 500;

void sync_path(const std::filesystem::path &path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw std::runtime_error("cannot sync " + path.string());
}

void copy_pages(db::Database &from, db::Database &to)
{
    // The backup API needs raw SQLite handles; a database of another engine makes the reference
    // cast throw std::bad_cast.
    sqlite3 *target = dynamic_cast<db::SqliteDatabase &>(to).handle();
    sqlite3_backup *backup =
        sqlite3_backup_init(target, "main", dynamic_cast<db::SqliteDatabase &>(from).handle(), "main");
    // SQLite records a failed init on the destination connection, so the message is read from the
    // target.
    if (!backup)
        throw std::runtime_error(std::string("cannot start the backup: ") + sqlite3_errmsg(target));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < kMaxBusyRetries; ++tries) {
        // All pages in one step: the copy is one snapshot, and in WAL mode it never blocks writers.
        rc = sqlite3_backup_step(backup, -1);
        // Only contention is worth another try. SQLITE_DONE and real errors both leave the loop,
        // and rc tells them apart below.
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Runs on success and failure alike, before the throw, because it releases the backup object.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("the backup failed: ") + sqlite3_errstr(rc));
}

} // namespace

void backup_database(const std::filesystem::path &source, const std::filesystem::path &target)
{
    check_database(source);
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        throw std::runtime_error(target.string() + " already exists; choose a new file for the backup");
    const std::filesystem::path partial = target.string() + ".partial";
    // O_EXCL makes an existing partial file an error. This happens before the try block, so a file
    // that belongs to another run is not removed by the handler.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + partial.string());
    ::close(fd);
    try {
        {
            // This scope ends both connections before the copy is checked, synced and renamed.
            const auto from = db::Database::open(source);
            const auto to = db::Database::open(partial);
            copy_pages(*from, *to);
            // One self-contained file: no -wal beside it.
            to->exec("PRAGMA journal_mode=DELETE");
        }
        check_database(partial);
        sync_path(partial, O_RDONLY);
        std::filesystem::rename(partial, target);
        // Syncing the directory makes the rename itself durable. A bare name such as "copy.db" has
        // an empty parent path, hence ".".
        sync_path(target.parent_path().empty() ? "." : target.parent_path(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        std::filesystem::remove(partial, ec);
        throw;
    }
}

} // namespace zefa
