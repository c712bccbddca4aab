#include "store/data_checks.h"

#include <set>
#include <stdexcept>
#include <string>

#include "store/image_files.h"
#include "store/schema.h"

namespace zefa {

namespace {

constexpr int kCheckBusyMs = 2000;
constexpr const char *kTables[] = {"settings",  "admins",  "sessions", "eventos",
                                   "orquideas", "premios", "fotos",    "posts"};

[[noreturn]] void refuse(const std::filesystem::path &file, const std::string &problem)
{
    throw std::runtime_error(file.string() + " " + problem);
}

void check_tables(db::Database &db, const std::filesystem::path &file)
{
    std::set<std::string> present;
    auto tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables.step())
        present.insert(tables.text_at(0));
    if (present.empty())
        refuse(
            file,
            "holds no tables: it is empty or not a ZEFA database (run `zefa-server init` on a new folder)");
    for (const char *table : kTables) {
        if (!present.contains(table))
            refuse(file, std::string("is not a ZEFA database: the table \"") + table + "\" is missing");
    }
    auto version = db.prepare("PRAGMA user_version");
    if (!version.step() || version.int_at(0) != kSchemaVersion) {
        refuse(file, "has schema version " + std::to_string(version.int_at(0)) +
                         "; this server reads version " + std::to_string(kSchemaVersion));
    }
    if (!get_setting(db, kMasterPasswordSetting))
        refuse(file, "has no master password (the folder was not initialised completely)");
}

void check_integrity(db::Database &db, const std::filesystem::path &file)
{
    auto check = db.prepare("PRAGMA quick_check");
    std::string problems;
    while (check.step()) {
        const std::string line = check.text_at(0);
        if (line == "ok")
            return;
        if (problems.size() < 300)
            problems += (problems.empty() ? "" : "; ") + line;
    }
    refuse(file, "is damaged (" + problems + "); restore it from a backup (zefa-server backup)");
}

void check_write_lock(db::Database &db, const std::filesystem::path &file)
{
    try {
        db.exec("BEGIN IMMEDIATE");
        db.exec("ROLLBACK");
    } catch (const db::Error &error) {
        if (error.busy())
            refuse(file, "is locked by another process (is another zefa-server serving this folder?)");
        throw;
    }
}

} // namespace

void check_database(const std::filesystem::path &file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        refuse(file, "does not exist (run `zefa-server init` first)");
    if (std::filesystem::file_size(file, ec) == 0)
        refuse(file, "is empty: it is not a ZEFA database (restore it from a backup)");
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
    for (const auto &file : {database, std::filesystem::path(database.string() + "-wal"),
                             std::filesystem::path(database.string() + "-shm"), paths.server_key()}) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ec);
            if (ec)
                throw std::runtime_error("cannot make " + file.string() + " private: " + ec.message());
        }
    }
}

std::size_t sweep_orphan_uploads(db::Database &db, const std::filesystem::path &uploads_dir)
{
    std::set<std::string> named;
    auto fotos = db.prepare("SELECT file_path FROM fotos");
    while (fotos.step()) {
        const std::string path = fotos.text_at(0);
        if (path.starts_with(kUploadsPrefix))
            named.insert(path.substr(kUploadsPrefix.size()));
    }
    auto posts = db.prepare("SELECT body_html FROM posts");
    while (posts.step()) {
        for (auto &name : stored_names_in(posts.text_at(0)))
            named.insert(std::move(name));
    }
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(uploads_dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !is_stored_name(name) || named.contains(name))
            continue;
        if (std::filesystem::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}

} // namespace zefa
