// Administrator writes: each script and its fallback paths, what they store, what they refuse,
// and the cascade of deletions down to the photo files.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server_fixture.h"

namespace zefa::test {
namespace {

// Exercises the administrator's write scripts and their REST forms against one running server that
// the whole suite shares. Tests send their changes with a single administrator token, then read
// back through the list, info and search endpoints, so a write counts only when another request
// can see it. Rows left by one test are still there for the next, so listings are searched for a
// test's own id or name prefix instead of being counted. Refusals are checked by status and, for
// bad bodies, also by the words of the error.
class WriteEndpoints : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite. The token is reused
    // everywhere, so a test that ended this session would make the posts of later tests fail.
    static void SetUpTestSuite()
    {
        server = std::make_unique<ServerFixture>();
        token = server->unlocked_login();
    }
    // Destroys the server while the test program is still running; otherwise the static pointer
    // would keep it until static destruction, after main has returned.
    static void TearDownTestSuite() { server.reset(); }

    // Takes the bare script name and always sends the administrator's token. Tests that need a
    // REST method, a malformed body or no token call the server directly.
    static Reply post(const std::string &script, const Json &body)
    {
        return server->post("/api/" + script, body, token);
    }

    // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one. After a failed create the test therefore goes on, with id 0 if
    // the reply object has no id.
    static std::int64_t create_evento(const std::string &nombre = "Exposición de prueba")
    {
        const Reply reply =
            post("eventos_create.php", {{"nombre", nombre}, {"fecha", "2024-05-11"}, {"lugar", nullptr}});
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return reply.body.value("id", std::int64_t{0});
    }

    // Builds an entry that passes every check, so a test can change one key and know which one
    // caused the outcome. The padded register number, the quoted clone name, the two-line comment
    // and the nulls are there to be compared after storage.
    static Json entry(const std::string &genero)
    {
        Json e = {{"numero_registro", " 2024-001 "},
                  {"genero", genero},
                  {"especie", "trianae"},
                  {"variedad", nullptr},
                  {"clon", "'Alba'"},
                  {"sustancia", "firme"},
                  {"colores_dominantes", nullptr},
                  {"propietario_nombre", "Ana"},
                  {"propietario_direccion", nullptr},
                  {"comentarios", "línea 1\nlínea 2"},
                  {"cant_inflorescencias", 2},
                  {"long_inflorescencia_cm", 12.5},
                  {"cant_flores_abiertas", 5},
                  {"cant_botones", nullptr}};
        // These measures only need an acceptable value, so they share 40; a test that cares about
        // one overwrites it, as the altura_mm case does with -1.
        for (const char *key : {"envergadura_mm", "altura_mm", "ancho_sepalo_dorsal_mm",
                                "largo_sepalo_dorsal_mm", "ancho_petalos_laterales_mm",
                                "largo_petalos_laterales_mm", "ancho_labelo_mm", "largo_labelo_mm"}) {
            e[key] = 40;
        }
        return e;
    }

    // The award list defaults to an empty array and is sent even then, because a body without the
    // premios key is refused.
    static std::int64_t create_orquidea(std::int64_t evento_id, const Json &premios = Json::array())
    {
        const Reply reply =
            post("orquideas_create_full.php",
                 {{"evento_id", evento_id}, {"orquidea", entry("Cattleya")}, {"premios", premios}});
        EXPECT_EQ(reply.status, 200) << reply.raw;
        // This script answers with orquidea_id, where the event script answers with id.
        EXPECT_TRUE(reply.body["orquidea_id"].is_number_integer()) << reply.raw;
        return reply.body.value("orquidea_id", std::int64_t{0});
    }

    // Reads without a token and scans the items for the id. An empty list also gives false, so a
    // false result says only that the id is not there.
    static bool listed(const std::string &path, std::int64_t id)
    {
        const Reply reply = server->get(path);
        for (const auto &item : reply.body["items"]) {
            if (item["id"] == id)
                return true;
        }
        return false;
    }

    static inline std::unique_ptr<ServerFixture> server;
    static inline std::string token;
};

TEST_F(WriteEndpoints, EventoIsCreatedUpdatedAndDeletedByScriptOrRestPath)
{
    // The surrounding spaces must be gone in the listing below, which expects "Muestra de otoño".
    const std::int64_t id = create_evento("  Muestra de otoño  ");
    Json listed_evento;
    const Reply eventos = server->get("/api/eventos_list.php");
    for (const auto &e : eventos.body["items"]) {
        if (e["id"] == id)
            listed_evento = e;
    }
    // Compares the whole object, so an added or missing key fails as well as a wrong value. The
    // parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(
        listed_evento,
        (Json{{"id", id}, {"nombre", "Muestra de otoño"}, {"fecha", "2024-05-11"}, {"lugar", nullptr}}));

    // The date may carry a time of day, and the update replaces the name, date and place together.
    const Reply updated =
        post("eventos_update.php",
             {{"id", id}, {"nombre", "Muestra"}, {"fecha", "2024-06-01 10:00:00"}, {"lugar", "Sede"}});
    EXPECT_EQ(updated.status, 200) << updated.raw;
    // Lower-case "muestra" must find "Muestra", and the date must come back exactly as sent. The
    // check takes the first hit, so an event left by another test with that word in its name could
    // take its place.
    EXPECT_EQ(server->get("/api/buscar_global.php?q=muestra").body["items"][0]["subtitulo"],
              "2024-06-01 10:00:00");

    EXPECT_EQ(post("eventos_delete.php", {{"id", id}}).status, 200);
    EXPECT_FALSE(listed("/api/eventos_list.php", id));
    // Deleting the same event twice is a 404 the second time, not a silent success.
    expect_refusal(post("eventos_delete.php", {{"id", id}}), 404);

    const std::int64_t other = create_evento();
    // The REST form takes the id from the path and needs no body.
    EXPECT_EQ(server->send("DELETE", "/api/eventos/" + std::to_string(other), "", token).status, 200);
    EXPECT_FALSE(listed("/api/eventos_list.php", other));
    // The body is valid, since lugar may be left out, so the 404 comes from the deleted id alone.
    expect_refusal(post("eventos_update.php", {{"id", other}, {"nombre", "x"}, {"fecha", "2024-01-01"}}),
                   404);
}

TEST_F(WriteEndpoints, BadBodiesAreRefusedWithTheFieldNamed)
{
    // The bodies are raw text so that broken JSON and wrong content types can be sent; mentions is
    // a piece of text the error must contain.
    struct Case
    {
        std::string body;
        std::string content_type;
        int status;
        std::string mentions;
    };
    // Each case has one intended reason for refusal. 2023 is not a leap year, so 29 February fails
    // although its format is right; the long name has 201 characters against a limit of 200; the
    // text/plain body is valid JSON, leaving only its type to object to. The last body is
    // 1,048,576 letters plus 13 characters of JSON, just over 1 MB, and has no fecha: expecting
    // 413 means that size must be judged before fields.
    const Case cases[] = {
        {R"({"fecha":"2024-01-01"})", "application/json", 400, "\"nombre\""},
        {R"({"nombre":"   ","fecha":"2024-01-01"})", "application/json", 400, "\"nombre\""},
        {R"({"nombre":5,"fecha":"2024-01-01"})", "application/json", 400, "\"nombre\""},
        {R"({"nombre":"A","fecha":"11/05/2024"})", "application/json", 400, "\"fecha\""},
        {R"({"nombre":"A","fecha":"2023-02-29"})", "application/json", 400, "\"fecha\""},
        {R"({"nombre":"A","fecha":"2024-01-01","lugar":7})", "application/json", 400, "\"lugar\""},
        {R"({"nombre":")" + std::string(201, 'x') + R"(","fecha":"2024-01-01"})", "application/json", 400,
         "200"},
        {R"({"nombre":"A",)", "application/json", 400, "JSON"},
        {R"(["nombre","A"])", "application/json", 400, "objeto"},
        {R"({"nombre":"A","fecha":"2024-01-01"})", "text/plain", 415, "application/json"},
        {"{\"nombre\":\"" + std::string(1024 * 1024, 'x') + "\"}", "application/json", 413, "1 MB"},
    };
    for (const auto &c : cases) {
        // Cut to 80 characters because the largest body would otherwise put a megabyte into a
        // failure message.
        SCOPED_TRACE(c.body.substr(0, 80));
        const Reply reply = server->send("POST", "/api/eventos_create.php", c.body, token, c.content_type);
        expect_refusal(reply, c.status);
        EXPECT_NE(reply.error().find(c.mentions), std::string::npos) << reply.error();
    }
    // Ids must be JSON integers: the string "12" is not converted and 1.5 is not rounded, and both
    // are a 400, not a 404.
    expect_refusal(post("eventos_update.php", {{"id", "12"}, {"nombre", "A"}, {"fecha", "2024-01-01"}}), 400);
    expect_refusal(post("eventos_delete.php", {{"id", 1.5}}), 400);
}

TEST_F(WriteEndpoints, OrquideaIsStoredWithItsAwardsAndUpdatedWhole)
{
    const std::int64_t evento = create_evento();
    // One award has a score and a comment, the other has null for both, which covers the filled
    // and the empty form of each optional field.
    const Json premios = {{{"premio", "Cultivo"}, {"puntaje", 92}, {"comentarios", "Muy bien"}},
                          {{"premio", "Merito Botanico"}, {"puntaje", nullptr}, {"comentarios", nullptr}}};
    const std::int64_t id = create_orquidea(evento, premios);

    Json info = server->get("/api/orquidea_info.php?id=" + std::to_string(id)).body;
    EXPECT_EQ(info["evento_id"], evento);
    EXPECT_EQ(info["numero_registro"], "2024-001") << "texts are stored trimmed";
    EXPECT_EQ(info["clon"], "'Alba'") << "quote marks of a clone are kept";
    EXPECT_EQ(info["comentarios"], "línea 1\nlínea 2");
    EXPECT_EQ(info["long_inflorescencia_cm"], 12.5);
    EXPECT_EQ(info["cant_inflorescencias"], 2);
    EXPECT_TRUE(info["cant_botones"].is_null());
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(info["premios"].size(), 2U);
    EXPECT_EQ(info["premios"][0]["premio"], "Cultivo");
    EXPECT_EQ(info["premios"][0]["puntaje"], 92);
    EXPECT_TRUE(info["premios"][1]["puntaje"].is_null());

    Json changed = entry("Masdevallia");
    changed["cant_botones"] = 3;
    // The update names the entry but not its event; the listing check at the end of the test shows
    // that it stays in the event it was created in.
    const Reply update =
        post("orquideas_update_full.php",
             {{"orquidea_id", id},
              {"orquidea", changed},
              {"premios", {{{"premio", "Calidad"}, {"puntaje", 80}, {"comentarios", "  "}}}}});
    EXPECT_EQ(update.status, 200) << update.raw;
    info = server->get("/api/orquidea_info.php?id=" + std::to_string(id)).body;
    EXPECT_EQ(info["genero"], "Masdevallia");
    EXPECT_EQ(info["cant_botones"], 3);
    ASSERT_EQ(info["premios"].size(), 1U) << "the award list replaces the old one";
    EXPECT_EQ(info["premios"][0]["premio"], "Calidad");
    // A comment of blanks only is trimmed to nothing and stored as null, not as an empty string.
    EXPECT_TRUE(info["premios"][0]["comentarios"].is_null());
    EXPECT_TRUE(listed("/api/orquideas_list_by_event.php?evento_id=" + std::to_string(evento), id));
}

TEST_F(WriteEndpoints, OrquideaBodiesAreCheckedKeyByKey)
{
    const std::int64_t evento = create_evento();
    // Puts one wrong value into an otherwise valid body, so the refusal can be traced to that key.
    const auto with = [&](const std::string &key, const Json &value) {
        Json e = entry("Cattleya");
        e[key] = value;
        return Json{{"evento_id", evento}, {"orquidea", e}, {"premios", Json::array()}};
    };
    // Wrong types are refused, not converted: "3" and 3.5 both fail for a count. Null is refused
    // for genero, though entry() sends it for other fields such as variedad. An award that is not
    // an object has no field to name, so its error gives the position, premios[0].
    const std::pair<Json, std::string> cases[] = {
        {with("genero", "  "), "\"genero\""},
        {with("genero", nullptr), "\"genero\""},
        {with("cant_botones", 3.5), "\"cant_botones\""},
        {with("cant_botones", "3"), "\"cant_botones\""},
        {with("altura_mm", -1), "\"altura_mm\""},
        {with("especie", Json::array()), "\"especie\""},
        {Json{{"evento_id", evento}, {"orquidea", "x"}, {"premios", Json::array()}}, "\"orquidea\""},
        {Json{{"evento_id", evento}, {"orquidea", entry("C")}}, "\"premios\""},
        {Json{{"evento_id", evento},
              {"orquidea", entry("C")},
              {"premios", {{{"premio", "Cultivo"}, {"puntaje", 101}}}}},
         "\"puntaje\""},
        {Json{{"evento_id", evento}, {"orquidea", entry("C")}, {"premios", {{{"premio", ""}}}}},
         "\"premio\""},
        {Json{{"evento_id", evento}, {"orquidea", entry("C")}, {"premios", {5}}}, "premios[0]"},
    };
    for (const auto &[body, mentions] : cases) {
        SCOPED_TRACE(body.dump().substr(0, 120));
        const Reply reply = post("orquideas_create_full.php", body);
        expect_refusal(reply, 400);
        EXPECT_NE(reply.error().find(mentions), std::string::npos) << reply.error();
    }
    // Well-formed bodies that point at an unknown event or entry are a 404, which keeps them apart
    // from the 400 of a malformed body.
    expect_refusal(post("orquideas_create_full.php",
                        {{"evento_id", 999999}, {"orquidea", entry("C")}, {"premios", Json::array()}}),
                   404);
    expect_refusal(post("orquideas_update_full.php",
                        {{"orquidea_id", 999999}, {"orquidea", entry("C")}, {"premios", Json::array()}}),
                   404);
}

TEST_F(WriteEndpoints, DeletingRemovesEntriesAwardsPhotoRecordsAndFiles)
{
    const std::int64_t evento = create_evento();
    // Two entries share the event: one is deleted by itself, the other has to survive that and
    // then go with the event.
    const std::int64_t kept = create_orquidea(evento);
    const std::int64_t doomed = create_orquidea(evento, {{{"premio", "Cultivo"}, {"puntaje", 90}}});
    const Reply photo = server->upload(token, std::to_string(doomed), tiny_jpeg());
    const Reply kept_photo = server->upload(token, std::to_string(kept), tiny_png());
    ASSERT_EQ(photo.status, 200) << photo.raw;
    ASSERT_EQ(kept_photo.status, 200) << kept_photo.raw;
    // The file_path in a reply is relative to the server's data directory.
    const auto file_of = [&](const Reply &r) {
        return server->data_dir() / r.body["file_path"].get<std::string>();
    };
    // Without this check, the later test for a missing file would also pass if the upload had
    // never written one.
    ASSERT_TRUE(std::filesystem::exists(file_of(photo)));

    EXPECT_EQ(server->send("DELETE", "/api/orquideas/" + std::to_string(doomed), "", token).status, 200);
    EXPECT_FALSE(std::filesystem::exists(file_of(photo)));
    expect_refusal(server->get("/api/orquidea_info.php?id=" + std::to_string(doomed)), 404);
    EXPECT_FALSE(listed("/api/orquidea_fotos_list.php", photo.body["id"].get<std::int64_t>()));
    // Deleting one entry must leave its neighbour's photo alone, although both belong to the same
    // event.
    EXPECT_TRUE(std::filesystem::exists(file_of(kept_photo)));

    // The event is two levels above the photo: its deletion has to reach the remaining entry, that
    // entry's photo record and the file on disk.
    EXPECT_EQ(post("eventos_delete.php", {{"id", evento}}).status, 200);
    EXPECT_FALSE(std::filesystem::exists(file_of(kept_photo)));
    expect_refusal(server->get("/api/orquidea_info.php?id=" + std::to_string(kept)), 404);
    EXPECT_FALSE(listed("/api/orquidea_fotos_list.php", kept_photo.body["id"].get<std::int64_t>()));
}

TEST_F(WriteEndpoints, PhotoIsDeletedByScriptOrRestPath)
{
    const std::int64_t orquidea = create_orquidea(create_evento());
    // Each pass uploads a new photo, because the pass before it has deleted its own; false takes
    // the script and true the REST path.
    for (const bool rest : {false, true}) {
        const Reply photo = server->upload(token, std::to_string(orquidea), tiny_jpeg());
        ASSERT_EQ(photo.status, 200);
        const std::int64_t id = photo.body["id"].get<std::int64_t>();
        const Reply deleted =
            rest ? server->send("DELETE", "/api/orquidea-fotos/" + std::to_string(id), "", token)
                 : post("orquidea_foto_delete.php", {{"id", id}});
        EXPECT_EQ(deleted.status, 200) << deleted.raw;
        EXPECT_FALSE(
            std::filesystem::exists(server->data_dir() / photo.body["file_path"].get<std::string>()));
        // The script is asked again after both forms, so the REST deletion must have removed the
        // record as well as the file.
        expect_refusal(post("orquidea_foto_delete.php", {{"id", id}}), 404);
    }
}

TEST_F(WriteEndpoints, UploadsAreCheckedByTheirBytesAndStoredUnderFreshNames)
{
    const std::int64_t orquidea = create_orquidea(create_evento());
    const std::string id = std::to_string(orquidea);
    // The client's file name climbs directories and ends in .php; none of it may reach the stored
    // path.
    const Reply png = server->upload(token, id, tiny_png(), "../../etc/passwd.php");
    ASSERT_EQ(png.status, 200) << png.raw;
    const std::string path = png.body["file_path"].get<std::string>();
    EXPECT_EQ(path.find("passwd"), std::string::npos);
    // The length must be 8 + 32 + 4 = 44: the folder prefix, a 32-character name and a 4-character
    // ending.
    EXPECT_EQ(path.size(), std::string("uploads/").size() + 32 + 4);
    const Reply served = server->get("/" + path);
    EXPECT_EQ(served.header("Content-Type"), "image/png");
    EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff");
    // The bytes served must equal the bytes sent, so an upload may not be re-encoded on the way.
    EXPECT_EQ(served.raw, tiny_png());
    EXPECT_NE(server->upload(token, id, tiny_png()).body["file_path"], path)
        << "every upload gets its own name";

    // HTML under a .jpg name is a 415, because the type is judged from the content and not from
    // the name.
    expect_refusal(server->upload(token, id, "<html><script>alert(1)</script></html>", "foto.jpg"), 415);
    expect_refusal(server->upload(token, id, ""), 400);
    expect_refusal(server->upload(token, "999999", tiny_png()), 404);
    // An entry id that is not a number is a 400, while the numeric but unknown 999999 above is a
    // 404.
    expect_refusal(server->upload(token, "doce", tiny_png()), 400);
    std::string huge = tiny_jpeg();
    // Pads a real JPEG to 10,485,761 bytes, one over 10 MiB. Its start still looks like a photo,
    // so size is the only reason to refuse it.
    huge.resize(10 * 1024 * 1024 + 1, 'x');
    expect_refusal(server->upload(token, id, huge), 413);
    expect_refusal(server->send("POST", "/api/orquidea_upload_foto.php", R"({"orquidea_id":1})", token), 400);
}

TEST_F(WriteEndpoints, PostsAreWrittenThroughEveryPath)
{
    const Json post_body = {
        {"titulo", "Noticia"}, {"body_html", "<p>Hola</p>"}, {"publicado_at", "2025-03-07 18:30:00"}};
    // The get call throws when the reply has no integer id, which fails the test at once.
    const std::int64_t first = post("posts_create.php", post_body).body["id"].get<std::int64_t>();
    const Reply rest_create = server->send("POST", "/api/posts", post_body.dump(), token);
    ASSERT_EQ(rest_create.status, 200) << rest_create.raw;
    const std::int64_t second = rest_create.body["id"].get<std::int64_t>();
    EXPECT_NE(first, second);

    Json body = post_body;
    body["id"] = first;
    body["titulo"] = "Por script";
    EXPECT_EQ(post("posts_update.php", body).status, 200);
    EXPECT_EQ(server->get("/api/posts/" + std::to_string(first)).body["item"]["titulo"], "Por script");

    const std::string path = "/api/posts/" + std::to_string(second);
    // Three forms of the same update, all aimed at the second post; the id is in the path, so the
    // bodies carry none.
    const std::pair<std::string, std::string> updates[] = {
        {"PUT", path}, {"PATCH", path}, {"POST", path + "/update"}};
    for (const auto &[method, target] : updates) {
        Json changed = post_body;
        // The title names the method and path of this pass, so reading it back proves that this
        // request did the write and not an earlier one.
        changed["titulo"] = method + " " + target;
        EXPECT_EQ(server->send(method, target, changed.dump(), token).status, 200) << method << ' ' << target;
        EXPECT_EQ(server->get(path).body["item"]["titulo"], changed["titulo"]);
    }
    // The post exists and the other fields are valid, so the 400 comes from body_html being a
    // number.
    expect_refusal(post("posts_update.php",
                        {{"id", first}, {"titulo", "x"}, {"body_html", 3}, {"publicado_at", "2025-01-01"}}),
                   400);
    expect_refusal(server->send("PUT", "/api/posts/999999", post_body.dump(), token), 404);

    EXPECT_EQ(post("posts_delete.php", {{"id", first}}).status, 200);
    EXPECT_EQ(server->send("DELETE", path, "", token).status, 200);
    expect_refusal(server->get(path), 404);
    expect_refusal(server->send("DELETE", path, "", token), 404);
}

TEST_F(WriteEndpoints, AdministratorAccountsAreManaged)
{
    const Reply created =
        post("admin_users_create.php",
             {{"nombre", "Lucía"}, {"email", "lucia@zefa.test"}, {"password", "segura-123"}});
    ASSERT_EQ(created.status, 200) << created.raw;
    const std::int64_t id = created.body["id"].get<std::int64_t>();
    // Logs in with a different letter case than the account was created with. This session is kept
    // to see what deactivation does to it.
    const std::string lucia = server->login("LUCIA@zefa.test", "segura-123");
    EXPECT_FALSE(lucia.empty());

    // Differs from the first address only in letter case, so it counts as taken and gives a 409.
    expect_refusal(post("admin_users_create.php",
                        {{"nombre", "Otra"}, {"email", "Lucia@Zefa.test"}, {"password", "segura-123"}}),
                   409);
    expect_refusal(post("admin_users_create.php",
                        {{"nombre", "Corta"}, {"email", "c@zefa.test"}, {"password", "1234567"}}),
                   400);
    expect_refusal(post("admin_users_create.php",
                        {{"nombre", "Sin"}, {"email", "sin-arroba"}, {"password", "segura-123"}}),
                   400);

    // No password is sent, so an account can be edited without setting a new one.
    const Reply deactivated =
        post("admin_users_update.php",
             {{"id", id}, {"nombre", "Lucía R."}, {"email", "lucia@zefa.test"}, {"activo", false}});
    EXPECT_EQ(deactivated.status, 200) << deactivated.raw;
    // Stays null if the account is not listed; the comparisons below then fail instead of
    // crashing.
    Json account;
    const Reply accounts = server->get("/api/admin_users_list.php", token);
    for (const auto &a : accounts.body["items"]) {
        if (a["id"] == id)
            account = a;
    }
    EXPECT_EQ(account["nombre"], "Lucía R.");
    // The flag is sent as a JSON boolean but listed as the number 0.
    EXPECT_EQ(account["activo"], 0);
    EXPECT_FALSE(account.contains("password_hash"));
    EXPECT_EQ(server->get("/api/admin_users_list.php", lucia).status, 401)
        << "a deactivated account's session ends";
    // The password is right, so the answer is 403 for a deactivated account.
    expect_refusal(
        server->post("/api/admin_login.php", {{"email", "lucia@zefa.test"}, {"password", "segura-123"}}),
        403);

    // Account 1 has to exist before this test runs. It may be neither deactivated here nor deleted
    // below, and both attempts are a 409.
    expect_refusal(post("admin_users_update.php",
                        {{"id", 1}, {"nombre", "Yo"}, {"email", "admin@zefa.test"}, {"activo", false}}),
                   409);
    // A deactivated account still holds its address, so another account cannot take it.
    expect_refusal(post("admin_users_update.php",
                        {{"id", 1}, {"nombre", "Yo"}, {"email", "lucia@zefa.test"}, {"activo", true}}),
                   409);
    expect_refusal(post("admin_users_update.php",
                        {{"id", 1}, {"nombre", "Yo"}, {"email", "admin@zefa.test"}, {"activo", "sí"}}),
                   400);
    expect_refusal(post("admin_users_delete.php", {{"id", 1}}), 409);
    EXPECT_EQ(post("admin_users_delete.php", {{"id", id}}).status, 200);
    expect_refusal(post("admin_users_delete.php", {{"id", id}}), 404);
}

TEST_F(WriteEndpoints, ConcurrentWritesLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 10;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // Captures t by value, since the loop goes on changing the variable while the threads run.
        // The threads share the server and token without a lock because none of them changes
        // either pointer or string.
        writers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string nombre = "concurrente-" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_EQ(post("eventos_create.php", {{"nombre", nombre}, {"fecha", "2030-01-01"}}).status,
                          200);
            }
        });
    }
    // Joining first makes sure that all writes have been answered before the list is read;
    // destroying a thread that is still joinable would end the program.
    for (auto &writer : writers)
        writer.join();
    // The 8 × 10 = 80 names are all different, so the set reaches 80 only if every one was stored.
    // The prefix filter skips events from other tests.
    std::set<std::string> names;
    const Reply eventos = server->get("/api/eventos_list.php");
    for (const auto &e : eventos.body["items"]) {
        if (e["nombre"].get<std::string>().starts_with("concurrente-"))
            names.insert(e["nombre"].get<std::string>());
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kEach));
}

} // namespace
} // namespace zefa::test
