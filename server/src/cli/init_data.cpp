/*
 * Fills a new data folder, and the database that goes with it, so that the server can start from
 * them. Checks that change nothing come first; then follow the folder, the TLS files, the schema,
 * the administrator, the master password and, if asked for, demo content. SQLite and PostgreSQL
 * take the same path except for when the database is opened and how an already used one is
 * recognised. Failures are thrown, and steps already done are not undone here.
 */
#include "cli/init_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "store/data_checks.h"
#include "store/data_paths.h"
#include "store/db.h"
#include "store/schema.h"
#include "http/tls_certs.h"

namespace zefa {

namespace {

// Length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice.
void check_password(const std::string &password, const char *what)
{
    if (password.size() < kMinPasswordLength) {
        throw std::runtime_error(std::string(what) + " must have at least " +
                                 std::to_string(kMinPasswordLength) + " characters");
    }
    if (password.size() > kMaxPasswordLength)
        throw std::runtime_error(std::string(what) + " is too long");
}

void check_options(const InitOptions &options)
{
    // Only the rough shape is checked: one @ with something other than spaces on both sides, so
    // "a@b" passes.
    static const std::regex kEmail(R"([^\s@]+@[^\s@]+)");
    if (!std::regex_match(options.admin_email, kEmail)) {
        throw std::runtime_error("the administrator e-mail address is not valid: " + options.admin_email);
    }
    check_password(options.admin_password, "the administrator password");
    check_password(options.master_password, "the master password");
    for (const auto &name : options.hostnames) {
        if (!is_valid_hostname(name))
            throw std::runtime_error("--hostname must be a DNS name or an IP address: " + name);
    }
}

/// The database holds password hashes: it is created private before SQLite opens it, so its
/// -wal and -shm files (which SQLite gives the database's own mode) are private too.
void create_private_database_file(const std::filesystem::path &file)
{
    // O_EXCL makes this fail if the file has appeared since prepare_folder looked, instead of
    // opening a file with other permissions.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    ::fchmod(fd, 0600);
    ::close(fd);
}

void prepare_folder(const DataPaths &paths, db::Engine engine)
{
    if (engine == db::Engine::Sqlite && std::filesystem::exists(paths.database())) {
        throw std::runtime_error(paths.root.string() + " is already initialised (it holds zefa.db)");
    }
    // Must be asked before the next line, which creates the root along with uploads.
    const bool fresh = !std::filesystem::exists(paths.root);
    std::filesystem::create_directories(paths.uploads());
    // A folder we create holds the server's private key: keep it to its owner. An existing
    // folder keeps the permissions its owner gave it.
    if (fresh) {
        std::filesystem::permissions(paths.root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
}

void refuse_used_database(db::Database &db, const db::Location &location)
{
    // Counts tables in the current schema only, where unqualified names are created; tables in
    // other schemas do not matter.
    auto tables = db.prepare("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    if (tables.step() && tables.int_at(0) > 0) {
        throw std::runtime_error(location.describe() +
                                 " already holds tables; `zefa-server init` needs an empty database");
    }
}

} // namespace

// Takes the options from unchecked input to a finished folder and returns the demo counts, which
// keep their defaults when no demo was asked for.
DemoSummary initialize_data_dir(const InitOptions &options)
{
    check_options(options);
    const DataPaths paths{options.data_dir};
    const db::Location location{paths.database(), options.database};
    std::unique_ptr<db::Database> db;
    // PostgreSQL is connected first, so an unreachable or used database is refused before the
    // folder is touched. SQLite has to wait, because its file must first be created inside the
    // prepared folder.
    if (location.engine() == db::Engine::Postgres) {
        db = db::connect(location);
        refuse_used_database(*db, location);
    }
    prepare_folder(paths, location.engine());
    // Done before the SQLite file exists: a failure here leaves no zefa.db behind that would make
    // the next init refuse the folder.
    create_tls_files(paths, options.hostnames);
    if (!db) {
        create_private_database_file(paths.database());
        db = db::connect(location);
    }
    create_schema(*db);
    const std::string admin_hash = hash_password(options.admin_password, options.password_cost);
    const std::string master_hash = hash_password(options.master_password, options.password_cost);
    db->prepare("INSERT INTO admins(nombre, email, password_hash, activo) VALUES(?1, ?2, ?3, 1)")
        .bind_all(options.admin_name, options.admin_email, admin_hash)
        .run();
    put_setting(*db, kMasterPasswordSetting, master_hash);
    DemoSummary summary;
    if (options.demo)
        summary = fill_demo_content(*db, paths.uploads(), options.demo_public_base);
    // Comes last, once the files written by the steps above exist.
    restrict_data_files(paths);
    return summary;
}

} // namespace zefa
