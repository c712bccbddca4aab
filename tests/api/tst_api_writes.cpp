/*
 * Runs the write calls of Api against a scripted test server and checks the exact requests they
 * send, the headers, the error text returned and which cached keys survive. Fixed arguments live
 * in writeNamed, so data rows can pick a write by its name and compare it with bytes spelled out
 * by hand. Before each test init sets the time limit and token, empties the request log and fills
 * the cache; a test then queues answers, runs a write to its end and reads the log back through
 * sent or requests. The server is shared by all tests, so a test must use up the answers it
 * queues.
 */
#include "support/cache_fixture.h"
#include "support/dropping_proxy.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Turns a task with an id into one without, so that writeNamed can return one type for every
// write. The task is taken by value because the coroutine may suspend and must own what it awaits;
// a reference to the caller's temporary would dangle.
QCoro::Task<> discardId(QCoro::Task<qint64> task)
{
    co_await std::move(task);
}

// Built as a member list because a QJsonObject would sort the keys. The values cover null, text, a
// whole number and a fraction.
OrderedJson::Members entry()
{
    // Not in key order: the body must keep this order.
    return {{"numero_registro", QJsonValue::Null},
            {"genero", "Cattleya"},
            {"especie", "trianae"},
            {"cant_inflorescencias", 2},
            {"long_inflorescencia_cm", 12.5}};
}

// The two awards put null in different members, so a writer that skipped nulls would show up in
// either row.
QList<OrderedJson::Members> awards()
{
    // The doubled outer braces matter: the outer pair is the list, the next pair one award, and
    // the innermost pairs its members.
    return {{{"premio", "Cultivo"}, {"puntaje", 90}, {"comentarios", QJsonValue::Null}},
            {{"premio", "Merito Botanico"}, {"puntaje", QJsonValue::Null}, {"comentarios", "x"}}};
}

// The expected text of entry() is written by hand rather than produced by OrderedJson, so an error
// in that writer can't hide on both sides of the comparison. Change it together with entry().
const QByteArray entryJson = R"({"numero_registro":null,"genero":"Cattleya","especie":"trianae",)"
                             R"("cant_inflorescencias":2,"long_inflorescencia_cm":12.5})";
// The same for awards(): nulls are written out and the order is the one given there.
const QByteArray awardsJson =
    R"([{"premio":"Cultivo","puntaje":90,"comentarios":null},{"premio":"Merito Botanico","puntaje":null,"comentarios":"x"}])";

/// The write named `name`, with fixed arguments.
QCoro::Task<> writeNamed(const QString &name)
{
    // The accent and the quotes check two rules of the body at once: letters beyond ASCII go out
    // as plain UTF-8, while quotes are escaped with a backslash.
    const QString titulo = QString::fromUtf8("Título \"nuevo\"");
    const QString html = QStringLiteral("<p>Hola</p>");
    const QString at = QStringLiteral("2024-03-07 18:30:00");
    if (name == QLatin1String("createEvento")) {
        return Api::createEvento(QStringLiteral("Expo"), QStringLiteral("2024-03-07"), std::nullopt);
    }
    // Unlike createEvento above, this call gives a place, so the pair covers both the null and the
    // text form of "lugar".
    if (name == QLatin1String("updateEvento")) {
        return Api::updateEvento(4, QStringLiteral("Expo"), QStringLiteral("2024-03-07"),
                                 QString::fromUtf8("Sede ñ"));
    }
    if (name == QLatin1String("deleteEvento")) {
        return Api::deleteEvento(4);
    }
    if (name == QLatin1String("createOrquideaFull")) {
        return discardId(Api::createOrquideaFull(4, entry(), awards()));
    }
    // An empty award list must still be sent, as "premios":[], and not left out.
    if (name == QLatin1String("updateOrquideaFull")) {
        return Api::updateOrquideaFull(11, entry(), {});
    }
    if (name == QLatin1String("deleteOrquidea")) {
        return Api::deleteOrquidea(11);
    }
    if (name == QLatin1String("deleteOrquideaFoto")) {
        return Api::deleteOrquideaFoto(21);
    }
    if (name == QLatin1String("createNoticia")) {
        return Api::createNoticia(titulo, html, at);
    }
    if (name == QLatin1String("updateNoticia")) {
        return Api::updateNoticia(9, titulo, html, at);
    }
    if (name == QLatin1String("deleteNoticia")) {
        return Api::deleteNoticia(9);
    }
    if (name == QLatin1String("adminUsersCreate")) {
        return Api::adminUsersCreate(QStringLiteral("Ana"), QStringLiteral("ana@x.org"),
                                     QStringLiteral("s3\"cr3t"));
    }
    if (name == QLatin1String("adminUsersUpdate")) {
        return Api::adminUsersUpdate(2, QStringLiteral("Ana"), QStringLiteral("ana@x.org"), false);
    }
    if (name == QLatin1String("adminUsersDelete")) {
        return Api::adminUsersDelete(2);
    }
    // Every name not matched above ends here, including a misspelt one. Such a data row then fails
    // on the request it compares, because the target is admin_master_check.php.
    return Api::checkMasterPassword(QStringLiteral("maestra"));
}

// The opening brace is left out on purpose: a row puts "{" in front for the plain body, or
// "{\"id\":9," when the id belongs in it. The closing brace is included. The escape \xad ends
// before "tulo" because t is no hex digit; a letter from a to f there would be swallowed by it.
const QByteArray noticiaJson = "\"titulo\":\"T\xc3\xadtulo \\\"nuevo\\\"\",\"body_html\":\"<p>Hola</p>\","
                               "\"publicado_at\":\"2024-03-07 18:30:00\"}";

// One key for the events and two for photo lists, enough to tell a write that drops everything
// from one that drops the photos only. The expected lists in the tests rely on this order.
const QStringList cachedKeys{"eventos", "fotos:orquidea:1", "galeria:fotos:all"};

void fillCache()
{
    for (const QString &key : cachedKeys) {
        // Each key stores a list holding its own name, so no entry is empty.
        Api::cacheSetAny(key, QJsonArray{key});
    }
}

/// The keys still cached, judged in both layers.
QStringList stillCached()
{
    // Kept keys are collected in the order of cachedKeys, so a test can compare the result with
    // that list directly.
    QStringList kept;
    for (const QString &key : cachedKeys) {
        const bool inMemory = Api::cacheGet(key).has_value();
        // A key found in one layer only returns a message in place of the keys. It equals no
        // expected list, so the comparison fails and prints the key concerned.
        if (inMemory != CacheFixture::onDisk(key)) {
            return {QStringLiteral("layers disagree on ") + key};
        }
        if (inMemory) {
            kept.append(key);
        }
    }
    return kept;
}

/// One part of a multipart/form-data body.
struct FormPart
{
    // Names are stored in lower case, so look them up that way. A header that occurs twice keeps
    // its last value.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// Splits a form body into its parts by walking from delimiter to delimiter. It expects a content
// type with a boundary and parts that have a blank line after their headers; the tests check the
// number of parts it returns.
QList<FormPart> parseForm(const QByteArray &contentType, const QByteArray &body)
{
    // The 9 is the length of "boundary=", so the text starts right behind the equals sign and runs
    // to the end of the header.
    QByteArray boundary = contentType.mid(contentType.indexOf("boundary=") + 9);
    // The boundary may be quoted in the header, but the body uses it without quotes. Left in
    // place, they would keep the delimiter from ever matching.
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        const qsizetype start = position + delimiter.size();
        // Two dashes right after the delimiter mark the end of the form, so no part follows.
        if (body.mid(start, 2) == "--") {
            break;
        }
        // The line break in front of a delimiter belongs to the delimiter and not to the part.
        // Searching for both together keeps the last bytes of a body exact, even when the body
        // itself ends in a line break.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        // Skips the line break after the delimiter and stops before the one that introduces the
        // next. With start 10 and next 50 it takes 38 bytes from 12, up to and including byte 49.
        const QByteArray raw = body.mid(start + 2, next - start - 2);
        const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
        FormPart part;
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed()
        // removes below.
        for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
            // Only the first colon separates name and value, so a colon inside a file name stays
            // part of the value.
            const qsizetype colon = line.indexOf(':');
            part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // The 4 skips the two line breaks that end the headers.
        part.body = raw.mid(headerEnd + 4);
        parts.append(part);
        // Moves past the line break to the dashes of the next delimiter, where the loop expects to
        // stand. When none was found, -1 ends the loop.
        position = next < 0 ? -1 : next + 2;
    }
    return parts;
}

} // namespace

// The helpers stand outside the slots section because Qt Test runs each private slot as a test,
// apart from its reserved names and the _data functions that feed a test of the same name.
class TestApiWrites : public QObject
{
    Q_OBJECT

private:
    // Started once and used by every test. It is declared before m_cache, so it is destroyed after
    // it.
    TestServer m_server;
    CacheFixture m_cache;

    [[nodiscard]] qsizetype requests() const { return m_server.requests().size(); }

    // Writes each request as method, target and body with a space between them. A request without
    // a body therefore ends in a space, as in "DELETE /api/eventos/4 ", and the expected texts
    // must have it too.
    [[nodiscard]] QList<QByteArray> sent() const
    {
        QList<QByteArray> lines;
        for (const RecordedRequest &request : m_server.requests()) {
            lines.append(request.method + ' ' + request.target + ' ' + request.body);
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Every test starts from the same state: a limit of 1000 ms, the token "tok", an empty log and
    // all of cachedKeys stored. The delayed answers of 1500 ms are chosen to exceed this limit, so
    // change the two together.
    void init()
    {
        m_cache.configure(m_server, std::chrono::milliseconds(1000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
        fillCache();
    }

    // Qt Test calls this after a failed test as well, so the token doesn't outlive the test that
    // used it.
    void cleanup() { Api::clearBearer(); }

    // Each row gives a write, the one request it must send and the keys that must remain. Writes
    // to events, entries and posts empty the cache, deleting a photo leaves the events, and the
    // account and password calls leave everything.
    void bodiesAndCacheDrops_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("kept");
        const QStringList nothing;
        const QStringList onlyEventos{"eventos"};
        // A place that isn't given is sent as null; the member isn't dropped from the body.
        QTest::newRow("createEvento, place as null")
            << "createEvento"
            << QByteArray(
                   R"(POST /api/eventos_create.php {"nombre":"Expo","fecha":"2024-03-07","lugar":null})")
            << nothing;
        QTest::newRow("updateEvento")
            << "updateEvento"
            << QByteArray("POST /api/eventos_update.php {\"id\":4,\"nombre\":\"Expo\","
                          "\"fecha\":\"2024-03-07\",\"lugar\":\"Sede \xc3\xb1\"}")
            << nothing;
        QTest::newRow("deleteEvento")
            << "deleteEvento" << QByteArray(R"(POST /api/eventos_delete.php {"id":4})") << nothing;
        QTest::newRow("createOrquideaFull, members in given order")
            << "createOrquideaFull"
            << QByteArray("POST /api/orquideas_create_full.php {\"evento_id\":4,\"orquidea\":" + entryJson +
                          ",\"premios\":" + awardsJson + "}")
            << nothing;
        QTest::newRow("updateOrquideaFull")
            << "updateOrquideaFull"
            << QByteArray("POST /api/orquideas_update_full.php {\"orquidea_id\":11,\"orquidea\":" +
                          entryJson + ",\"premios\":[]}")
            << nothing;
        QTest::newRow("deleteOrquidea")
            << "deleteOrquidea" << QByteArray(R"(POST /api/orquideas_delete.php {"id":11})") << nothing;
        // The photo key of one entry goes along with the list of all photos, although the call
        // names only the photo's id.
        QTest::newRow("deleteOrquideaFoto drops photos only")
            << "deleteOrquideaFoto" << QByteArray(R"(POST /api/orquidea_foto_delete.php {"id":21})")
            << onlyEventos;
        QTest::newRow("createNoticia")
            << "createNoticia" << QByteArray("POST /api/posts_create.php {" + noticiaJson) << nothing;
        QTest::newRow("updateNoticia, id in the body")
            << "updateNoticia" << QByteArray("POST /api/posts_update.php {\"id\":9," + noticiaJson)
            << nothing;
        QTest::newRow("deleteNoticia")
            << "deleteNoticia" << QByteArray(R"(POST /api/posts_delete.php {"id":9})") << nothing;
        QTest::newRow("adminUsersCreate keeps the cache")
            << "adminUsersCreate"
            << QByteArray("POST /api/admin_users_create.php "
                          "{\"nombre\":\"Ana\",\"email\":\"ana@x.org\",\"password\":\"s3\\\"cr3t\"}")
            << cachedKeys;
        // The flag must arrive as the JSON value false, neither as 0 nor as text.
        QTest::newRow("adminUsersUpdate, active as a flag")
            << "adminUsersUpdate"
            << QByteArray(
                   R"(POST /api/admin_users_update.php {"id":2,"nombre":"Ana","email":"ana@x.org","activo":false})")
            << cachedKeys;
        QTest::newRow("adminUsersDelete")
            << "adminUsersDelete" << QByteArray(R"(POST /api/admin_users_delete.php {"id":2})") << cachedKeys;
        QTest::newRow("checkMasterPassword")
            << "checkMasterPassword"
            << QByteArray(R"(POST /api/admin_master_check.php {"password":"maestra"})") << cachedKeys;
    }

    void bodiesAndCacheDrops()
    {
        QFETCH(QString, write);
        QFETCH(QByteArray, request);
        QFETCH(QStringList, kept);
        // One answer serves all rows. Only createOrquideaFull needs the id in it, since it reports
        // a failure when a 200 comes without one.
        m_server.enqueue(ScriptedResponse::json(200, R"({"orquidea_id":77})"));
        // runVoid waits for the write and gives its error text, which is empty on success.
        QCOMPARE(runVoid(writeNamed(write)), QString());
        // Comparing the whole list also proves that a write accepted at the first attempt sends no
        // second request.
        QCOMPARE(sent(), QList<QByteArray>{request});
        const RecordedRequest &recorded = m_server.requests().constFirst();
        QCOMPARE(recorded.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(recorded.headers.value("authorization"), QByteArray("Bearer tok"));
        // The token travels twice, with the Bearer prefix in one header and bare in the other.
        QCOMPARE(recorded.headers.value("x-auth-token"), QByteArray("tok"));
        QCOMPARE(stillCached(), kept);
    }

    // Some writes try other addresses when the first is refused. Each row scripts the answers in
    // turn and lists the requests that must follow, then the error the caller sees, empty when one
    // attempt succeeds.
    void fallbackChains_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QList<ScriptedResponse>>("answers");
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::addColumn<QString>("error");
        // An empty body leaves no server message to show, so the error text has to come from the
        // status alone.
        const auto status = [](int code) { return ScriptedResponse::raw(code, ""); };
        ScriptedResponse late = status(200);
        // Longer than the 1000 ms limit from init, so the call gives up before this answer
        // arrives.
        late.delayMs = 1500;
        // The body without an id, used by createNoticia and by the fallbacks of updateNoticia,
        // which carry the id in the path.
        const QByteArray restNoticia = "{" + noticiaJson;

        QTest::newRow("deleteEvento by path")
            << "deleteEvento" << QList<ScriptedResponse>{status(404), status(200)}
            << QList<QByteArray>{R"(POST /api/eventos_delete.php {"id":4})", "DELETE /api/eventos/4 "} << "";
        // Only 200 counts as success here. A 201 makes the chain go on to the DELETE.
        QTest::newRow("201 is a refusal too")
            << "deleteEvento" << QList<ScriptedResponse>{status(201), status(200)}
            << QList<QByteArray>{R"(POST /api/eventos_delete.php {"id":4})", "DELETE /api/eventos/4 "} << "";
        // The message of the first refusal, "Tiene premios", is lost: the last answer decides, and
        // an empty 404 gives the general text.
        QTest::newRow("deleteOrquidea: the fallback's message wins")
            << "deleteOrquidea"
            << QList<ScriptedResponse>{ScriptedResponse::json(500, R"({"error":"Tiene premios"})"),
                                       status(404)}
            << QList<QByteArray>{R"(POST /api/orquideas_delete.php {"id":11})", "DELETE /api/orquideas/11 "}
            << "No se encontro el recurso solicitado.";
        QTest::newRow("deleteOrquideaFoto by path")
            << "deleteOrquideaFoto" << QList<ScriptedResponse>{status(404), status(200)}
            << QList<QByteArray>{R"(POST /api/orquidea_foto_delete.php {"id":21})",
                                 "DELETE /api/orquidea-fotos/21 "}
            << "";
        QTest::newRow("deleteNoticia by path")
            << "deleteNoticia" << QList<ScriptedResponse>{status(500), status(200)}
            << QList<QByteArray>{R"(POST /api/posts_delete.php {"id":9})", "DELETE /api/posts/9 "} << "";
        QTest::newRow("createNoticia, same body")
            << "createNoticia" << QList<ScriptedResponse>{status(404), status(200)}
            << QList<QByteArray>{"POST /api/posts_create.php " + restNoticia,
                                 "POST /api/posts " + restNoticia}
            << "";
        // The third answer is a 200, so the fourth address is never tried and one scripted answer
        // is left for the test to use up.
        QTest::newRow("updateNoticia stops at the first 200")
            << "updateNoticia" << QList<ScriptedResponse>{status(500), status(405), status(200), status(200)}
            << QList<QByteArray>{"POST /api/posts_update.php {\"id\":9," + noticiaJson,
                                 "PUT /api/posts/9 " + restNoticia, "PATCH /api/posts/9 " + restNoticia}
            << "";
        // The complete chain in its order: the script, then PUT, PATCH and a POST to /update. The
        // 403 comes last and brings its own message, which is the one shown.
        QTest::newRow("updateNoticia: four refusals, the last decides")
            << "updateNoticia"
            << QList<ScriptedResponse>{status(500), status(404), status(404),
                                       ScriptedResponse::json(403, R"({"error":"Prohibido"})")}
            << QList<QByteArray>{"POST /api/posts_update.php {\"id\":9," + noticiaJson,
                                 "PUT /api/posts/9 " + restNoticia, "PATCH /api/posts/9 " + restNoticia,
                                 "POST /api/posts/9/update " + restNoticia}
            << "Prohibido";
        // A refusal leads to the next address, but a timeout does not: PATCH is not sent after the
        // PUT that got no answer. The write may have been carried out all the same, so trying
        // again could repeat it.
        QTest::newRow("no answer ends the chain")
            << "updateNoticia" << QList<ScriptedResponse>{status(500), late}
            << QList<QByteArray>{"POST /api/posts_update.php {\"id\":9," + noticiaJson,
                                 "PUT /api/posts/9 " + restNoticia}
            << "La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.";
        // Creating an event has a single address, so its refusal reaches the caller at once.
        QTest::newRow("no fallback for createEvento")
            << "createEvento"
            << QList<ScriptedResponse>{ScriptedResponse::json(409, R"({"error":"Ya existe"})")}
            << QList<
                   QByteArray>{R"(POST /api/eventos_create.php {"nombre":"Expo","fecha":"2024-03-07","lugar":null})"}
            << "Ya existe";
    }

    void fallbackChains()
    {
        QFETCH(QString, write);
        QFETCH(QList<ScriptedResponse>, answers);
        // This local hides the method of the same name, which is why the loop at the end says
        // this->requests().
        QFETCH(QList<QByteArray>, requests);
        QFETCH(QString, error);
        m_server.enqueue(answers);
        QCOMPARE(runVoid(writeNamed(write)), error);
        // Has to stay ahead of the loop below, whose extra requests would otherwise end up in the
        // list.
        QCOMPARE(sent(), requests);
        for (const RecordedRequest &request : m_server.requests()) {
            QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer tok"));
        }
        if (!error.isEmpty()) {
            QCOMPARE(stillCached(), cachedKeys); // a refused write changes nothing
        }
        // Answers the chain did not use would be handed to the next test.
        while (this->requests() < answers.size()) {
            // Each call takes one leftover answer and adds one request, which ends the loop. In
            // the row that stops at the first 200 there are three requests for four answers, so it
            // runs once.
            runVoid(Api::adminUsersDelete(0));
        }
    }

    // The rows cover the id in the answer to createOrquideaFull: a number is accepted and cut to a
    // whole one, while text, a missing id or a list in place of an object is a format error.
    void createdEntryId_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("error");
        const QString typeFailure = QStringLiteral("La respuesta del servidor no tiene el formato esperado.");
        QTest::newRow("whole") << QByteArray(R"({"orquidea_id":77,"ok":true})") << qint64(77) << "";
        // The fraction is cut off, not rounded, which would give 78.
        QTest::newRow("truncated") << QByteArray(R"({"orquidea_id":77.9})") << qint64(77) << "";
        // A number written as text is not converted.
        QTest::newRow("text id") << QByteArray(R"({"orquidea_id":"77"})") << qint64(0) << typeFailure;
        QTest::newRow("missing id") << QByteArray(R"({"ok":true})") << qint64(0) << typeFailure;
        QTest::newRow("list") << QByteArray("[77]") << qint64(0) << typeFailure;
    }

    void createdEntryId()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, id);
        QFETCH(QString, error);
        m_server.enqueue(ScriptedResponse::json(200, answer));
        const Outcome<qint64> outcome = run(Api::createOrquideaFull(4, entry(), awards()));
        QCOMPARE(outcome.error, error);
        // A failed call has no value, which reads as 0 here and matches the id in the failing
        // rows.
        QCOMPARE(outcome.value.value_or(0), id);
        // The entry exists once the server said 200: the cache is dropped either way.
        QCOMPARE(stillCached(), QStringList());
    }

    void uploadSendsAMultipartForm()
    {
        // The length of 24 is needed because the data contains a zero byte, where the constructor
        // would otherwise stop. The bytes also include line breaks and a line that resembles a
        // delimiter, so any change to the content or a careless split shows up. Adjust the number
        // when editing the literal.
        const QByteArray image("\x89PNG\r\n\x1a\n\0\xff\r\n--boundary\r\n", 24);
        m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true})"));
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, image, QString::fromUtf8("mi foto ñ.png"))), QString());

        QCOMPARE(requests(), 1);
        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/orquidea_upload_foto.php"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.headers.value("x-auth-token"), QByteArray("tok"));
        const QByteArray contentType = request.headers.value("content-type");
        // Checked before parseForm, which takes for granted that the boundary is there.
        QVERIFY2(contentType.startsWith("multipart/form-data; boundary="), contentType.constData());

        const QList<FormPart> parts = parseForm(contentType, request.body);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).headers.value("content-disposition"),
                 QByteArray("form-data; name=\"orquidea_id\""));
        QCOMPARE(parts.at(0).body, QByteArray("15"));
        // The file name is sent as plain UTF-8, with the space and the accented letter unchanged.
        QCOMPARE(parts.at(1).headers.value("content-disposition"),
                 QByteArray("form-data; name=\"foto\"; filename=\"mi foto \xc3\xb1.png\""));
        // The type is the general one, although the name ends in .png.
        QCOMPARE(parts.at(1).headers.value("content-type"), QByteArray("application/octet-stream"));
        QCOMPARE(parts.at(1).body, image);
        // An upload drops the same keys as deleting a photo: both photo lists go and the events
        // stay.
        QCOMPARE(stillCached(), QStringList{"eventos"});
    }

    void uploadFileNameCannotBreakTheForm()
    {
        // A null token is not the same as none. The upload is still sent, with a bare "Bearer" and
        // no x-auth-token, whereas after clearBearer nothing goes out.
        Api::setBearer(QString());
        m_server.enqueue(ScriptedResponse::json(200, "{}"));
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, "x", QStringLiteral("a\".png\r\nX-Evil: 1"))),
                 QString());
        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer")); // the server trims values
        QVERIFY(!request.headers.contains("x-auth-token"));
        const QList<FormPart> parts = parseForm(request.headers.value("content-type"), request.body);
        QCOMPARE(parts.size(), 2);
        // The quote becomes %22, the carriage return %0D and the line feed %0A, so the name can
        // neither close its quotes nor begin a new header line.
        QCOMPARE(parts.at(1).headers.value("content-disposition"),
                 QByteArray("form-data; name=\"foto\"; filename=\"a%22.png%0D%0AX-Evil: 1\""));
        // Had the line break gone through, parseForm would have read the rest of the name as a
        // header called x-evil.
        QVERIFY(!parts.at(1).headers.contains("x-evil"));
    }

    void uploadWhileLoggedOutSendsNothing()
    {
        // Undoes the token set by init. The call must fail before it reaches the network, so no
        // answer is queued.
        Api::clearBearer();
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, "x", QStringLiteral("a.png"))),
                 QStringLiteral("No autorizado"));
        QCOMPARE(requests(), 0);
        QCOMPARE(stillCached(), cachedKeys);
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("error");
        ScriptedResponse late = ScriptedResponse::json(200, "{}");
        late.delayMs = 1500;
        // The answer names no charset, and the accent survives only if the bytes are read as
        // UTF-8.
        QTest::newRow("server message, read as utf-8 without a charset")
            << ScriptedResponse::raw(413, "{\"error\":\"Archivo muy grande: m\xc3\xa1ximo 5 MB\"}")
            << QString::fromUtf8("Archivo muy grande: máximo 5 MB");
        QTest::newRow("404 empty") << ScriptedResponse::raw(404, "")
                                   << "No se encontro el recurso solicitado.";
        // For a 401 the server's own message, here "x", gives way to a fixed text about the
        // session.
        QTest::newRow("401") << ScriptedResponse::json(401, R"({"error":"x"})")
                             << "Sesion expirada o no autorizada. Inicia sesion de nuevo.";
        // A body that can't be decoded is treated like a missing one, and the text for the status
        // is shown.
        QTest::newRow("not utf-8") << ScriptedResponse::raw(500, "\xff\xfe")
                                   << "Error del servidor. Intenta nuevamente en unos minutos.";
        QTest::newRow("no status in time")
            << late << "La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.";
    }

    void uploadRefusals()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, error);
        m_server.enqueue(answer);
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, "x", QStringLiteral("a.png"))), error);
        // An upload has no second address, so even a 404 must leave exactly one request.
        QCOMPARE(requests(), 1);
        QCOMPARE(stillCached(), cachedKeys);
    }

    // The wait for an upload's status grows with its size (the limit once more for each 512 KB): a
    // 2 MB photo on a slow uplink goes through in about twice the plain limit; a sending that stops
    // still fails once the longer limit has passed.
    void uploadTimeLimitGrowsWithItsSize_data()
    {
        QTest::addColumn<qint64>("upTo");
        QTest::addColumn<QString>("error");
        // With -1 the photo is never held back, and the upload is expected to succeed.
        QTest::newRow("slow uplink") << qint64(-1) << QString();
        QTest::newRow("sending stops after 512 KB")
            << qint64(512 * 1024) << "La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.";
    }

    void uploadTimeLimitGrowsWithItsSize()
    {
        QFETCH(qint64, upTo);
        QFETCH(QString, error);
        // Stands between the client and the server and passes the photo on slowly, or only its
        // first part.
        DroppingProxy uplink(m_server.port());
        QVERIFY(uplink.listen());
        uplink.setPace(64 * 1024, upTo);
        // Works on a copy of the current settings, so only the port and the limit change. The init
        // of the next test points Api at the server again.
        ApiConfig config = Api::config();
        QUrl viaUplink = config.baseUrl;
        viaUplink.setPort(uplink.port());
        config.baseUrl = viaUplink;
        // A photo of 2 MB holds four times 512 KB, so the limit grows to about 1500 + 4 * 1500 =
        // 7500 ms. The slow upload needs more than the plain 1500 ms, and the one that stops fails
        // only after the longer time.
        config.timeout = std::chrono::milliseconds(1500);
        Api::configure(config);
        // When the sending stops, the server never gets a whole request. An answer queued for it
        // would be left over for the next test.
        if (error.isEmpty()) {
            m_server.enqueue(ScriptedResponse::json(200, "{}"));
        }
        const QByteArray photo(2 * 1024 * 1024, 'f');
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, photo, QStringLiteral("grande.jpg"))), error);
        QCOMPARE(requests(), error.isEmpty() ? 1 : 0);
    }

    void readsAfterWrites()
    {
        // Through the server: after an upload the events are still served from the cache while the photo
        // lists are fetched again; after creating an event everything is.
        Api::invalidateAllDataCaches();
        const ScriptedResponse empty = ScriptedResponse::json(200, R"({"items":[]})");
        m_server.enqueue({empty, empty, empty});
        // Checks only that the read brought a value; an empty list counts as one.
        QVERIFY(run(Api::getEventos()).value);
        QVERIFY(run(Api::getFotosOrquidea(15)).value);
        QVERIFY(run(Api::getTodasLasFotosOrquideas()).value);
        // One answer for the upload and two for the photo lists. The events get none, because they
        // must come from the cache.
        m_server.enqueue({ScriptedResponse::json(200, "{}"), empty, empty});
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, "x", QStringLiteral("a.png"))), QString());
        QVERIFY(run(Api::getEventos()).value);
        QVERIFY(run(Api::getFotosOrquidea(15)).value);
        QVERIFY(run(Api::getTodasLasFotosOrquideas()).value);
        // Three first reads, the upload and two repeated reads make 6. A read of the events that
        // went to the server would make it 7.
        QCOMPARE(requests(), 6);

        m_server.enqueue({ScriptedResponse::json(200, "{}"), empty, empty, empty});
        QCOMPARE(
            runVoid(Api::createEvento(QStringLiteral("Expo"), QStringLiteral("2024-03-07"), std::nullopt)),
            QString());
        QVERIFY(run(Api::getEventos()).value);
        QVERIFY(run(Api::getFotosOrquidea(15)).value);
        QVERIFY(run(Api::getTodasLasFotosOrquideas()).value);
        // The 6 from before, the new event and all three reads make 10.
        QCOMPARE(requests(), 10);
    }

    void everyWriteHasAKeyOfItsOwnAndReadsHaveNone()
    {
        const ScriptedResponse ok = ScriptedResponse::json(200, R"({"items":[]})");
        // The answers are used in order: the refused script, its fallback, the second delete, the
        // upload, the new post and finally the read.
        m_server.enqueue({ScriptedResponse::raw(404, ""), ok, ok, ok, ok, ok});
        QCOMPARE(runVoid(Api::deleteEvento(4)), QString()); // the script refuses, the fallback deletes
        QCOMPARE(runVoid(Api::deleteEvento(4)), QString());
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(15, "x", QStringLiteral("a.png"))), QString());
        QCOMPARE(runVoid(Api::createNoticia(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("A"))),
                 QString());
        // The writes above have dropped the cached events, so this read really goes to the server
        // and becomes the sixth request.
        QVERIFY(run(Api::getEventos()).value);
        QCOMPARE(requests(), 6);

        // Exactly 32 digits in lower-case hex, with no dashes or braces.
        const QRegularExpression wellFormed(QStringLiteral("^[0-9a-f]{32}$"));
        QSet<QByteArray> keys;
        // The first five requests are the writes; index 5 is the read, checked on its own below.
        for (qsizetype i = 0; i < 5; ++i) {
            const QByteArray key = m_server.requests().at(i).headers.value("idempotency-key");
            QVERIFY2(wellFormed.match(QString::fromLatin1(key)).hasMatch(), key.constData());
            keys.insert(key);
        }
        // A set drops duplicates, so 5 means that no key was used twice. Even the script and its
        // fallback differ, and so do two deletes of the same event.
        QCOMPARE(keys.size(), 5);
        QVERIFY(!m_server.requests().at(5).headers.contains("idempotency-key"));
    }

    void aWriteSentAgainByQtKeepsItsKey_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("json body") << "deleteOrquideaFoto";
        QTest::newRow("upload") << "upload";
    }

    void aWriteSentAgainByQtKeepsItsKey()
    {
        QFETCH(QString, write);
        // The connection closes before the answer: Qt sends the same request again by itself.
        m_server.enqueue({ScriptedResponse::dropped(), ScriptedResponse::json(200, "{}")});
        // The upload is chosen here because writeNamed doesn't know it and would run
        // checkMasterPassword instead.
        QCOMPARE(runVoid(write == QLatin1String("upload")
                             ? Api::uploadOrquideaFoto(15, "x", QStringLiteral("a.png"))
                             : writeNamed(write)),
                 QString());
        QCOMPARE(requests(), 2);
        const RecordedRequest &first = m_server.requests().at(0);
        const RecordedRequest &again = m_server.requests().at(1);
        QCOMPARE(again.target, first.target);
        // For the upload this covers the boundary as well, since the form is repeated byte for
        // byte.
        QCOMPARE(again.body, first.body);
        // Needed before the next comparison: if both requests lacked the header, two empty values
        // would count as equal.
        QVERIFY(!first.headers.value("idempotency-key").isEmpty());
        QCOMPARE(again.headers.value("idempotency-key"), first.headers.value("idempotency-key"));
    }
};

// Network calls need an event loop but no window, so a core application is enough. The .moc file
// is included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestApiWrites)
#include "tst_api_writes.moc"
