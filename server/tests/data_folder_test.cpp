// The data folder around the server: the database checks made before serving, private file
// modes, the sweep of photo files without a record, uploads on a full disk, and the backup.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "store/data_checks.h"
#include "store/db.h"
#include "store/db_backup.h"
#include "cli/init_data.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

// Gives a new name in the temporary folder without creating anything, so each caller decides how
// its folder comes to exist.
std::filesystem::path fresh_dir(const std::string &kind)
{
    std::random_device random;
    return std::filesystem::temp_directory_path() / ("zefa-" + kind + "-" + std::to_string(random()));
}

// Returns the nine permission bits alone, without the file type. A file that is missing gives 0,
// which matches none of the expected modes.
unsigned mode_of(const std::filesystem::path &file)
{
    // The word struct is needed here, because the function stat hides the type of the same name.
    struct stat info
    {
    };
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777U) : 0U;
}

/// An initialised folder, without a running server.
class DataFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fresh_dir("folder");
        InitOptions init;
        init.data_dir = dir;
        init.admin_email = "admin@zefa.test";
        init.admin_password = "clave-admin-1";
        init.master_password = "clave-maestra-1";
        // The cheapest password hashing keeps the setup before each test short.
        init.password_cost = PasswordCost::minimal();
        initialize_data_dir(init);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Starts a server on the folder, stops it again and returns the reason if it refused; an empty
    // string means it started. Other kinds of exception are not caught and fail the test.
    [[nodiscard]] std::string startup_failure() const
    {
        ServeOptions serve;
        serve.data_dir = dir;
        try {
            // The server exists only inside this block, so it has let go of the database before
            // the caller touches the files again.
            ZefaServer server(serve);
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return {};
    }

    [[nodiscard]] std::filesystem::path db_file() const { return dir / "zefa.db"; }

    std::filesystem::path dir;
};

TEST_F(DataFolder, ABrokenEmptyForeignOrLockedDatabaseStopsTheStart)
{
    // The untouched folder must start first; otherwise a later failure might not come from the
    // damage.
    EXPECT_EQ(startup_failure(), "");
    // One way to spoil the database, with a piece of text that the refusal has to contain.
    struct Case
    {
        std::string name;
        std::function<void(const std::filesystem::path &)> damage;
        std::string mentions;
    };
    const Case cases[] = {
        {"empty", [](const auto &file) { std::ofstream(file, std::ios::trunc); }, "empty"},
        {"not SQLite",
         [](const auto &file) { std::ofstream(file, std::ios::trunc) << std::string(8192, 'z'); },
         "cannot be read"},
        {"no tables",
         [](const auto &file) {
             // The old file goes first, so the new database holds nothing but the foreign table.
             std::filesystem::remove(file);
             db::Database::open(file)->exec("CREATE TABLE other(x)");
         },
         "not a ZEFA database"},
        {"missing table", [](const auto &file) { db::Database::open(file)->exec("DROP TABLE posts"); },
         "\"posts\""},
        {"damaged pages",
         [](const auto &file) {
             // Overwrite the pages after the first: the header still reads as SQLite.
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             // The first 4096 bytes stay as they are, and the filling is exactly as long as the
             // rest, so the file keeps its size and only its content is wrong.
             out.seekp(4096);
             out << std::string(std::filesystem::file_size(file) - 4096, '\x5a');
         },
         "zefa.db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = dir / "intact.db";
        // No connection is open at this point, so the main file holds everything and copying it
        // alone is enough.
        std::filesystem::copy_file(db_file(), copy, std::filesystem::copy_options::overwrite_existing);
        c.damage(db_file());
        const std::string failure = startup_failure();
        EXPECT_NE(failure.find(c.mentions), std::string::npos) << failure;
        // A log left from the damaged database must not be read together with the restored file.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(dir / "zefa.db-wal");
        std::filesystem::remove(dir / "zefa.db-shm");
        std::filesystem::copy_file(copy, db_file(), std::filesystem::copy_options::overwrite_existing);
    }

    const auto holder = db::Database::open(db_file());
    // IMMEDIATE takes the write lock at once, before anything is written, and keeps it until the
    // rollback. The message must name the lock, not damage.
    holder->exec("BEGIN IMMEDIATE");
    EXPECT_NE(startup_failure().find("locked by another process"), std::string::npos);
    holder->exec("ROLLBACK");
}

TEST(DataFiles, ArePrivateWhateverTheFolderAndUmask)
{
    const auto dir = fresh_dir("modes");
    std::filesystem::create_directories(dir);
    // An open folder and an empty umask take nothing away from the modes, so what the test sees is
    // what the program itself set. The umask belongs to the whole process and is put back further
    // down.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const mode_t previous = ::umask(0);
    InitOptions init;
    init.data_dir = dir;
    init.admin_email = "admin@zefa.test";
    init.admin_password = "clave-admin-1";
    init.master_password = "clave-maestra-1";
    init.password_cost = PasswordCost::minimal();
    initialize_data_dir(init);
    {
        ServeOptions serve;
        serve.data_dir = dir;
        ZefaServer server(serve); // its checks open the database: -wal and -shm exist now
        for (const char *name : {"zefa.db", "zefa.db-wal", "zefa.db-shm", "server-key.pem"})
            EXPECT_EQ(mode_of(dir / name), 0600U) << name;
        // Clients need this file to check the server, so other users may read it, but only the
        // owner may write it.
        EXPECT_EQ(mode_of(dir / "ca.pem"), 0644U) << "the CA certificate is public";
    }
    ::umask(previous);
    // A folder made by an older version: the start makes its files private again.
    std::filesystem::permissions(dir / "zefa.db",
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
    {
        ServeOptions serve;
        serve.data_dir = dir;
        ZefaServer server(serve);
        // The file was given mode 0704, readable by others; the start must bring it back to 0600.
        EXPECT_EQ(mode_of(dir / "zefa.db"), 0600U);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(DataFolder, PhotoFilesWithoutARecordAreSweptAtStart)
{
    const auto uploads = dir / "uploads";
    // Both names have the same shape as stored photos, so only the reference in a news post
    // separates the file that stays from the one that goes.
    const std::string orphan(32, 'a');
    const std::string in_news(32, 'b');
    std::ofstream(uploads / (orphan + ".jpg")) << "x";
    std::ofstream(uploads / (in_news + ".png")) << "x";
    std::ofstream(uploads / "notes.txt") << "not ours";
    {
        // The block closes the connection before the server starts. The post is the only mention
        // of the image, as a full address inside its HTML, so the sweep has to look for file names
        // in the text of the news too.
        const auto db = db::Database::open(db_file());
        db->prepare("INSERT INTO posts(titulo, body_html, publicado_at) VALUES('N', ?1, '2024-01-01')")
            .bind_all("<p><img src=\"https://h/uploads/" + in_news + ".png\"></p>")
            .run();
    }
    // The sweep is part of the start, so it is finished when this returns.
    EXPECT_EQ(startup_failure(), "");
    EXPECT_FALSE(std::filesystem::exists(uploads / (orphan + ".jpg")));
    EXPECT_TRUE(std::filesystem::exists(uploads / (in_news + ".png"))) << "a news image has its record";
    EXPECT_TRUE(std::filesystem::exists(uploads / "notes.txt")) << "files of other shapes are left alone";
}

TEST_F(DataFolder, BackupIsAConsistentPrivateCopyWhileServing)
{
    // The server runs on a folder of its own; the fixture's folder only receives the copy.
    ServerFixture server;
    const std::string token = server.login();
    // Shared by two threads, hence atomic. It lets the writer stop early instead of finishing all
    // 200 requests.
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 200 && writing; ++i)
            static_cast<void>(
                server.post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, token));
    });
    // Gives the writer time to get going, so that the backup is taken between and during writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto copy = dir / "copia.db";
    backup_database(server.data_dir() / "zefa.db", copy);
    // Cleared before the join, which would otherwise wait for the remaining requests.
    writing = false;
    writer.join();
    // The copy must pass the database checks by itself, without the log files of the original.
    EXPECT_NO_THROW(check_database(copy));
    EXPECT_EQ(mode_of(copy), 0600U);
    // The name used while copying must be gone, so an unfinished copy cannot be mistaken for a
    // backup.
    EXPECT_FALSE(std::filesystem::exists(dir / "copia.db.partial"));
    EXPECT_THROW(backup_database(server.data_dir() / "zefa.db", copy), std::runtime_error)
        << "never overwrites";
}

/// The upload folder on a small tmpfs: needs root; skipped elsewhere.
class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ServerFixture>();
        token = server->login();
        uploads = server->data_dir() / "uploads";
        // The small disk is mounted over the upload folder of a server that is already running.
        // Without root the mount is not even tried.
        if (::geteuid() != 0 || ::mount("tmpfs", uploads.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "no tmpfs (needs root)";
        mounted = true;
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, so only a mount that succeeded is undone, and before
        // the server object goes, as the path lies in its data folder.
        if (mounted)
            ::umount(uploads.c_str());
        server.reset();
    }

    std::unique_ptr<ServerFixture> server;
    std::string token;
    std::filesystem::path uploads;
    bool mounted = false;
};

TEST_F(FullDisk, UploadIsRefusedWith507AndLeavesNothingBehind)
{
    const Json evento =
        server->post("/api/eventos_create.php", {{"nombre", "E"}, {"fecha", "2024-01-01"}}, token).body;
    // Photos belong to an entry, which needs an exhibition first. dump() turns the numeric id into
    // the text that the upload and the query below need.
    const std::string entry =
        server
            ->post("/api/orquideas_create_full.php",
                   {{"evento_id", evento["id"]}, {"orquidea", {{"genero", "C"}}}, {"premios", Json::array()}},
                   token)
            .body["orquidea_id"]
            .dump();
    std::string large = tiny_jpeg();
    // The file still begins as a real JPEG, but its 600 KB cannot fit into the 256 KB disk, so the
    // lack of space is what stops it.
    large.resize(600 * 1024, 'x');
    const Reply full = server->upload(token, entry, large);
    expect_refusal(full, 507);
    EXPECT_NE(full.error().find("espacio"), std::string::npos) << full.error();
    EXPECT_TRUE(std::filesystem::is_empty(uploads)) << "no partial file stays";
    // No record may stay either, or the list would name a photo that does not exist.
    EXPECT_TRUE(server->get("/api/orquidea_fotos_list.php?orquidea_id=" + entry).body["items"].empty());

    // This works only if the refused upload gave its space back.
    const Reply small = server->upload(token, entry, tiny_jpeg());
    ASSERT_EQ(small.status, 200) << "what fits is stored and acknowledged";
    EXPECT_EQ(std::filesystem::file_size(server->data_dir() / small.body["file_path"].get<std::string>()),
              tiny_jpeg().size());
}

} // namespace
} // namespace zefa::test
