// The demo folder: enough realistic content for every screen, and photos that are real JPEG
// files of several sizes.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include <jpeglib.h>

#include "store/db.h"
#include "cli/init_data.h"

namespace zefa {
namespace {

struct JpegSize
{
    int width = 0;
    int height = 0;
};

// libjpeg knows only the first member. It must stay first, because the error handler turns the
// pointer to it back into a pointer to the whole structure.
struct DecodeErrors
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library's own handler would end the whole test program. This function must not return to the
// library either, so it jumps back to the setjmp in decode_jpeg.
[[noreturn]] void on_decode_error(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<DecodeErrors *>(cinfo->err)->jump, 1);
}

/// Decodes the whole file, so a truncated or corrupt one fails.
std::optional<JpegSize> decode_jpeg(const std::string &bytes)
{
    jpeg_decompress_struct cinfo{};
    DecodeErrors errors{};
    // Set before the decoder is created, since creating it can already report an error.
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_decode_error;
    // Declared before setjmp, so a jump does not skip its destructor: it still exists at the early
    // return and is freed there.
    std::vector<JSAMPLE> row;
    // The direct call gives 0 and goes on. After an error, execution arrives here a second time
    // with 1, and the decoder is released.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size is known only after decompression has started. A row needs one byte per
    // pixel and component: 640 pixels in three colours take 1920 bytes.
    row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    // The library advances output_scanline itself with each row read. The pixels are overwritten
    // row by row, as only errors and the size matter.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    const JpegSize size{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)};
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return size;
}

// A file that cannot be opened gives an empty string, which decode_jpeg rejects, so a missing
// photo fails the test as well.
std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One demo folder is made for the whole suite and shared. The tests must only read it, or their
// results would depend on their order.
class DemoContent : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("zefa-demo-test-" + std::to_string(random()));
        InitOptions init;
        init.data_dir = dir;
        init.admin_email = "demo@zefa.test";
        init.admin_password = "demo-clave-1";
        init.master_password = "demo-maestra-1";
        init.demo = true;
        init.password_cost = PasswordCost::minimal();
        summary = initialize_data_dir(init);
        db = db::Database::open(dir / "zefa.db");
    }
    static void TearDownTestSuite()
    {
        // The connection is closed before the files under it are removed.
        db.reset();
        std::filesystem::remove_all(dir);
    }

    // Returns the first column of the first row. Without a row it gives -1, which satisfies none
    // of the checks.
    static std::int64_t count(const std::string &sql)
    {
        auto stmt = db->prepare(sql);
        return stmt.step() ? stmt.int_at(0) : -1;
    }

    static inline std::filesystem::path dir;
    static inline DemoSummary summary;
    static inline std::unique_ptr<db::Database> db;
};

TEST_F(DemoContent, CoversSeveralYearsOfExhibitionsAndEntries)
{
    EXPECT_GE(count("SELECT count(*) FROM eventos"), 8);
    // The first four characters of the date are the year.
    EXPECT_GE(count("SELECT count(DISTINCT substr(fecha, 1, 4)) FROM eventos"), 3);
    EXPECT_GE(count("SELECT count(*) FROM orquideas"), 60);
    EXPECT_GE(count("SELECT count(DISTINCT genero) FROM orquideas"), 10);
    // A quote inside an SQL string is written twice, so this pattern means a name between single
    // quotes. The next check looks for names between double quotes.
    EXPECT_GE(count("SELECT count(*) FROM orquideas WHERE clon LIKE '''%'''"), 1);
    EXPECT_GE(count("SELECT count(*) FROM orquideas WHERE clon LIKE '\"%\"'"), 1);
    EXPECT_GE(
        count(
            "SELECT count(*) FROM orquideas WHERE altura_mm IS NOT NULL AND propietario_nombre IS NOT NULL"),
        40);
    // The summary returned by the setup must agree with what was really stored.
    EXPECT_EQ(summary.orquideas, count("SELECT count(*) FROM orquideas"));
}

TEST_F(DemoContent, HasAllFourAwardKindsWithScoresOnlyWhereTheyBelong)
{
    EXPECT_EQ(count("SELECT count(DISTINCT premio) FROM premios WHERE premio IN "
                    "('Cultivo', 'Merito Botanico', 'Calidad', 'Recomendacion del juez')"),
              4);
    // Counts the rows that break the rule, so zero is the good result: these two awards need a
    // score from 0 to 100, both included.
    EXPECT_EQ(count("SELECT count(*) FROM premios WHERE premio IN ('Cultivo', 'Calidad') "
                    "AND (puntaje IS NULL OR puntaje < 0 OR puntaje > 100)"),
              0);
    // The reverse rule: any other award must have no score at all.
    EXPECT_EQ(count("SELECT count(*) FROM premios WHERE premio NOT IN ('Cultivo', 'Calidad') AND puntaje IS "
                    "NOT NULL"),
              0);
}

TEST_F(DemoContent, PhotosAreRealJpegFilesOfVariedSizes)
{
    EXPECT_GE(count("SELECT count(*) FROM fotos"), 150);
    auto stmt = db->prepare("SELECT file_path FROM fotos");
    // A set keeps each pair of width and height once, so its size is the number of different
    // formats.
    std::set<std::pair<int, int>> sizes;
    while (stmt.step()) {
        // The stored path is relative to the data folder.
        const std::string path = stmt.text_at(0);
        const auto size = decode_jpeg(read_file(dir / path));
        ASSERT_TRUE(size) << path;
        sizes.emplace(size->width, size->height);
    }
    EXPECT_GE(sizes.size(), 5U);
}

TEST_F(DemoContent, NewsPostsFollowTheBodyConvention)
{
    EXPECT_GE(count("SELECT count(*) FROM posts"), 6);
    // The author line must open the body; the pattern allows nothing before it.
    EXPECT_GE(count("SELECT count(*) FROM posts WHERE body_html LIKE '<p><em>Por %</em></p>%'"), 3);
    EXPECT_GE(count("SELECT count(*) FROM posts WHERE body_html LIKE "
                    "'%<p><img src=\"https://%/uploads/%.jpg\" alt=\"Imagen de noticia\" /></p>%'"),
              3);
    // GLOB is used because LIKE has no character ranges. It must match the whole value: 2024-05-01
    // 10:30:00 fits, while a date without a time is counted as wrong.
    EXPECT_EQ(count("SELECT count(*) FROM posts WHERE publicado_at NOT GLOB "
                    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"),
              0);
}

} // namespace
} // namespace zefa
