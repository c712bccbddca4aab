// Public reads against a server filled with the demo content: the answer shapes the client
// unwraps ("items", "item", the bare entry record), the photo addresses, the search, and the
// refusals of malformed or unknown requests.
#include <gtest/gtest.h>

#include <set>

#include "routes/request_fields.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

// Sends GET requests to one demo-filled server and checks the bodies, headers and refusals it
// answers. The server is built once for the suite and shared by every test, so a test that wrote
// data would change what the others read. Most tests go through items(), which checks status and
// content type before handing back the array, then put ids or paths from one answer into the next
// request. They rely on the demo content being there but not on its numbering, except that 999999
// must stay unused.
class ReadEndpoints : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<ServerFixture>(true); }
    static void TearDownTestSuite() { server.reset(); }

    static Json items(const std::string &path)
    {
        const Reply reply = server->get(path);
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.raw;
        EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_TRUE(reply.body.is_object() && reply.body["items"].is_array()) << reply.raw;
        // The EXPECT checks above don't stop the function, so a body that is no object still needs
        // a return value. The empty array makes a caller's loop run zero times; callers that need
        // content assert that themselves.
        return reply.body.is_object() ? reply.body.value("items", Json::array()) : Json::array();
    }

    // Goes through the events in listed order and asks for the full record of each entry until one
    // has a non-empty "premios". When no entry has an award the result is null, which the caller
    // catches with is_object().
    static Json first_entry_with_awards()
    {
        for (const auto &evento : items("/api/eventos_list.php")) {
            // dump() writes an integer id as bare digits, so it can go straight into the query. An
            // id sent as a string would keep its quotes and break the request.
            for (const auto &entry :
                 items("/api/orquideas_list_by_event.php?evento_id=" + evento["id"].dump())) {
                const Reply info = server->get("/api/orquidea_info.php?id=" + entry["id"].dump());
                if (!info.body["premios"].empty())
                    return info.body;
            }
        }
        return {};
    }

    // Static because gtest builds a new fixture object for each test, while this server must
    // outlive them all.
    static inline std::unique_ptr<ServerFixture> server;
};

TEST_F(ReadEndpoints, EventosAreListedNewestFirstWithTheirKeys)
{
    const Json eventos = items("/api/eventos_list.php");
    ASSERT_GE(eventos.size(), 8U);
    // Sorts after any date with a year such as 2024, so the first event passes the comparison.
    std::string previous = "9999";
    for (const auto &evento : eventos) {
        EXPECT_TRUE(evento["id"].is_number_integer());
        EXPECT_TRUE(evento["nombre"].is_string());
        EXPECT_TRUE(is_valid_date_text(evento["fecha"].get<std::string>()));
        EXPECT_TRUE(evento["lugar"].is_string() || evento["lugar"].is_null());
        // Comparing text gives date order because the layout starts with the year and pads with
        // zeros. Equal dates are allowed, so two events may share a day.
        EXPECT_LE(evento["fecha"].get<std::string>(), previous);
        previous = evento["fecha"].get<std::string>();
    }
}

TEST_F(ReadEndpoints, EntriesOfAnEventoCarryEveryDataKey)
{
    const Json eventos = items("/api/eventos_list.php");
    const std::int64_t id = eventos[0]["id"].get<std::int64_t>();
    const Json entries = items("/api/orquideas_list_by_event.php?evento_id=" + std::to_string(id));
    ASSERT_FALSE(entries.empty());
    for (const auto &entry : entries) {
        EXPECT_EQ(entry["evento_id"], id);
        EXPECT_TRUE(entry["id"].is_number_integer());
        // The keys come from kEntryFields, so a field added to that table is demanded here too.
        // contains() also accepts a null value; only "genero" has to hold text.
        for (const auto &field : kEntryFields)
            EXPECT_TRUE(entry.contains(field.key)) << field.key;
        EXPECT_TRUE(entry["genero"].is_string());
    }
}

TEST_F(ReadEndpoints, FullEntryRecordIsTheBodyItselfWithItsAwards)
{
    const Json record = first_entry_with_awards();
    ASSERT_TRUE(record.is_object());
    EXPECT_FALSE(record.contains("item"));
    EXPECT_TRUE(record["id"].is_number_integer());
    for (const auto &field : kEntryFields)
        EXPECT_TRUE(record.contains(field.key)) << field.key;
    for (const auto &premio : record["premios"]) {
        EXPECT_TRUE(premio["premio"].is_string());
        // An award may have no score, and then "puntaje" is null. "comentarios" only has to be
        // present.
        EXPECT_TRUE(premio["puntaje"].is_number_integer() || premio["puntaje"].is_null());
        EXPECT_TRUE(premio.contains("comentarios"));
    }
}

TEST_F(ReadEndpoints, GalleryPhotosNameTheirEntryAndAreServedAsImages)
{
    const Json fotos = items("/api/orquidea_fotos_list.php");
    ASSERT_GE(fotos.size(), 150U);
    for (const auto &foto : fotos) {
        EXPECT_TRUE(foto["orquidea_id"].is_number_integer());
        for (const char *key : {"genero", "especie", "variedad", "clon"})
            EXPECT_TRUE(foto.contains(key)) << key;
        // rfind with start 0 can match only at the beginning, so this is a prefix test: 0 on a
        // match, npos otherwise.
        EXPECT_EQ(foto["file_path"].get<std::string>().rfind("uploads/", 0), 0U);
    }
    const Reply image = server->get("/" + fotos[0]["file_path"].get<std::string>());
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(image.header("X-Content-Type-Options"), "nosniff");
    // A JPEG begins with the bytes FF D8 FF. This checks the content itself, which a correct
    // Content-Type would not prove.
    EXPECT_EQ(image.raw.substr(0, 3), "\xFF\xD8\xFF");

    const std::int64_t orquidea = fotos[0]["orquidea_id"].get<std::int64_t>();
    const Json own = items("/api/orquidea_fotos_list.php?orquidea_id=" + std::to_string(orquidea));
    // Without this, an empty answer would let the loop below pass with nothing checked.
    ASSERT_FALSE(own.empty());
    for (const auto &foto : own)
        EXPECT_EQ(foto["orquidea_id"], orquidea);
}

TEST_F(ReadEndpoints, PostsAnswerOnScriptsAndRestPaths)
{
    const Json posts = items("/api/posts_list.php");
    ASSERT_GE(posts.size(), 6U);
    // Compares the whole arrays, so both paths must give the same posts in the same order.
    EXPECT_EQ(posts, items("/api/posts"));
    const std::string id = posts[0]["id"].dump();
    for (const std::string &path :
         std::vector<std::string>{"/api/posts_detail.php?id=" + id, "/api/posts/" + id}) {
        const Reply reply = server->get(path);
        ASSERT_EQ(reply.status, 200) << path;
        // The single post must equal its list element in full, so the list already carries the
        // complete post.
        EXPECT_EQ(reply.body["item"], posts[0]);
    }
    for (const auto &post : posts) {
        for (const char *key : {"titulo", "body_html", "publicado_at"})
            EXPECT_TRUE(post[key].is_string()) << key;
    }
}

TEST_F(ReadEndpoints, SearchIgnoresCaseAndAccentsAndRequiresEveryWord)
{
    // The + decodes to a space, giving two words. The first lacks its accent and is in capitals,
    // the second is in small letters, and the title has to match both.
    const Json eventos = items("/api/buscar_global.php?q=ORQUIDEAS+primavera");
    ASSERT_FALSE(eventos.empty());
    for (const auto &result : eventos) {
        EXPECT_EQ(result["tipo"], "evento");
        EXPECT_NE(result["titulo"].get<std::string>().find("Primavera"), std::string::npos);
        EXPECT_TRUE(is_valid_date_text(result["subtitulo"].get<std::string>())) << "the subtitle is the date";
    }
    const Json orquideas = items("/api/buscar_global.php?q=cattleya%20TRIANAE");
    ASSERT_FALSE(orquideas.empty());
    for (const auto &result : orquideas) {
        EXPECT_EQ(result["tipo"], "orquidea");
        EXPECT_TRUE(result["id"].is_number_integer());
        EXPECT_EQ(result["titulo"].get<std::string>().rfind("Cattleya trianae", 0), 0U) << result;
        EXPECT_TRUE(result["subtitulo"].is_string());
    }
    // The query has an accent on the O that "Doña" lacks, so a match needs both sides folded.
    const Json accented = items("/api/buscar_global.php?q=D%C3%93%C3%91A%20in%C3%A9s"); // "DÓÑA inés"
    for (const auto &result : accented)
        EXPECT_NE(result["titulo"].get<std::string>().find("Doña Inés"), std::string::npos);
    EXPECT_TRUE(items("/api/buscar_global.php?q=%25").empty()) << "% is a letter to look for, not a wildcard";
    // Three pluses decode to spaces and leave no word. This and the missing q below are answered
    // with 200 and an empty list, since items() expects that status.
    EXPECT_TRUE(items("/api/buscar_global.php?q=+++").empty());
    EXPECT_TRUE(items("/api/buscar_global.php").empty());
}

TEST_F(ReadEndpoints, MalformedOrUnknownRequestsAreRefusedInSpanish)
{
    // An id that is missing or not a positive whole number gets 400; a well-formed one with no row
    // gets 404. "1e3" is refused as a whole, not read as 1 or 1000.
    const std::pair<std::string, int> cases[] = {
        {"/api/orquideas_list_by_event.php", 400},
        {"/api/orquideas_list_by_event.php?evento_id=abc", 400},
        {"/api/orquideas_list_by_event.php?evento_id=-3", 400},
        {"/api/orquideas_list_by_event.php?evento_id=999999", 404},
        {"/api/orquidea_info.php?id=999999", 404},
        {"/api/orquidea_fotos_list.php?orquidea_id=999999", 404},
        {"/api/posts_detail.php?id=999999", 404},
        {"/api/posts/999999", 404},
        {"/api/posts_detail.php?id=1e3", 400},
        {"/api/no_such_script.php", 404},
        {"/api/buscar_global.php?q=" + std::string(201, 'a'), 400},
    };
    for (const auto &[path, status] : cases) {
        SCOPED_TRACE(path);
        expect_refusal(server->get(path), status);
    }
}

TEST_F(ReadEndpoints, NothingOutsideTheUploadFolderCanBeRead)
{
    // "uploads/" is 8 characters long, so substr(8) leaves the bare file name.
    const std::string name =
        items("/api/orquidea_fotos_list.php")[0]["file_path"].get<std::string>().substr(8);
    // Tries plain and percent-encoded parent steps, a climb through a photo that exists, files
    // asked for by name, a well-shaped name with no file, and the folder itself.
    for (const std::string &path :
         std::vector<std::string>{"/uploads/../zefa.db", "/uploads/%2e%2e/zefa.db", "/uploads/..%2fzefa.db",
                                  "/uploads/" + name + "/../../zefa.db", "/uploads/server-key.pem",
                                  "/uploads/" + std::string(32, '0') + ".jpg", "/zefa.db", "/server-key.pem",
                                  "/api/../server-key.pem", "/uploads/", "/uploads"}) {
        const Reply reply = server->get(path);
        EXPECT_EQ(reply.status, 404) << path;
        // A PEM key contains "PRIVATE KEY" and a database file starts with "SQLite format 3", so
        // either text in the answer would show file content leaking whatever the status.
        EXPECT_EQ(reply.raw.find("PRIVATE KEY"), std::string::npos) << path;
        EXPECT_EQ(reply.raw.find("SQLite"), std::string::npos) << path;
    }
}

} // namespace
} // namespace zefa::test
