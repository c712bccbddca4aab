/*
 * Checks the client's reads from end to end: the request sent, how the body is unwrapped, which
 * reads try a second path, what is cached, and how photo addresses are built. Most data rows name
 * a read, which readNamed() turns into a call with a common result type, so one test body serves
 * reads of lists and of objects. A test queues its answers first, runs the read, then compares the
 * outcome with the recorded requests and the cache. init() empties the record before each row, so
 * counts and indexes start from zero.
 */
#include "support/cache_fixture.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Expected when the body is valid JSON of the wrong shape. A body that is not JSON at all has a
// message of its own.
const QString typeFailure = QStringLiteral("La respuesta del servidor no tiene el formato esperado.");

// Lets list reads and object reads share one task type; the overload follows from the type of the
// task passed in. The task is taken by value so that it lives in the coroutine's frame until it
// finishes. A failure of the inner read passes through co_await to whoever awaits the result.
QCoro::Task<QJsonValue> asValue(QCoro::Task<QJsonArray> task)
{
    co_return QJsonValue(co_await std::move(task));
}

QCoro::Task<QJsonValue> asValue(QCoro::Task<QJsonObject> task)
{
    co_return QJsonValue(co_await std::move(task));
}

/// The read named `name`, with fixed arguments, as one task type.
QCoro::Task<QJsonValue> readNamed(const QString &name)
{
    // The ids 7, 31, 5 and 9 used below appear again in the expected targets and cache keys, so a
    // change here needs the same change in the rows.
    if (name == QLatin1String("getEventos")) {
        return asValue(Api::getEventos());
    }
    if (name == QLatin1String("listOrquideasByEvento")) {
        return asValue(Api::listOrquideasByEvento(7));
    }
    if (name == QLatin1String("getFotosOrquidea")) {
        return asValue(Api::getFotosOrquidea(31));
    }
    if (name == QLatin1String("getTodasLasFotosOrquideas")) {
        return asValue(Api::getTodasLasFotosOrquideas());
    }
    if (name == QLatin1String("getOrquideaInfo")) {
        return asValue(Api::getOrquideaInfo(5));
    }
    if (name == QLatin1String("getNoticias")) {
        return asValue(Api::getNoticias());
    }
    if (name == QLatin1String("getNoticia")) {
        return asValue(Api::getNoticia(9));
    }
    if (name == QLatin1String("buscarGlobal")) {
        // Outer spaces test the trimming. The inner space, the reserved characters and the
        // non-ASCII letter test the encoding of the query.
        return asValue(Api::buscarGlobal(QString::fromUtf8("  rosa azul&x=1+ñ/?#%  ")));
    }
    // Any name not matched above ends here, so a new read needs its own branch before a row can
    // use it.
    return asValue(Api::adminUsersList());
}

// Parses an expected result, whether a list or an object. Empty or invalid text gives an empty
// object, so rows that expect an error must not compare through it.
QJsonValue json(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// The server is started once for the whole run, while the client's configuration, the token and
// the record of requests are set afresh before each test and data row.
class TestApiReads : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    CacheFixture m_cache;

    [[nodiscard]] qsizetype requests() const { return m_server.requests().size(); }
    // Requests are numbered in order of arrival, and the index must be below requests(), as at()
    // demands.
    [[nodiscard]] QByteArray target(qsizetype i) const { return m_server.requests().at(i).target; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        // This limit is tied to fallbacks_data(), where the late answer takes 1500 ms in order to
        // exceed it.
        m_cache.configure(m_server, std::chrono::milliseconds(1000));
        // A token is present for every read, so a public read without the authorization headers
        // shows that the client left them out, not that it had none to send.
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
    }

    void cleanup() { Api::clearBearer(); }

    // An empty cacheKey marks a read that must not be cached, and requestsAndResults() takes a
    // different branch for it.
    void requestsAndResults_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("cacheKey");

        // The nested "extra" must come through unchanged, while "total", which stands beside the
        // list, must not appear in the result.
        const QByteArray list = R"({"items":[{"id":1,"extra":{"x":[1,2]}},{"id":2}],"total":2})";
        const QByteArray items = R"([{"id":1,"extra":{"x":[1,2]}},{"id":2}])";
        QTest::newRow("eventos") << "getEventos" << QByteArray("/api/eventos_list.php") << list << items
                                 << "eventos";
        QTest::newRow("orquideas of an event")
            << "listOrquideasByEvento" << QByteArray("/api/orquideas_list_by_event.php?evento_id=7") << list
            << items << "orquideas:evento:7";
        QTest::newRow("photos of an entry")
            << "getFotosOrquidea" << QByteArray("/api/orquidea_fotos_list.php?orquidea_id=31") << list
            << items << "fotos:orquidea:31";
        QTest::newRow("gallery") << "getTodasLasFotosOrquideas" << QByteArray("/api/orquidea_fotos_list.php")
                                 << list << items << "galeria:fotos:all";
        QTest::newRow("entry information is the body")
            << "getOrquideaInfo" << QByteArray("/api/orquidea_info.php?id=5")
            << QByteArray(R"({"id":5,"genero":"Cattleya","premios":[]})")
            << QByteArray(R"({"id":5,"genero":"Cattleya","premios":[]})") << "orquidea:info:5";
        QTest::newRow("news") << "getNoticias" << QByteArray("/api/posts_list.php") << list << items
                              << "noticias:list";
        // Only the object under "item" is returned and cached; the "ok" beside it is dropped.
        QTest::newRow("one post is its item")
            << "getNoticia" << QByteArray("/api/posts_detail.php?id=9")
            << QByteArray(R"({"ok":true,"item":{"id":9,"titulo":"Hola"}})")
            << QByteArray(R"({"id":9,"titulo":"Hola"})") << "noticias:item:9";
        // A space is sent as "+", so a real plus sign has to become %2B to stay distinct, and "ñ"
        // goes out as its two UTF-8 bytes, %C3%B1. The cache key keeps the trimmed text without
        // encoding.
        QTest::newRow("search: trimmed, encoded, space as plus")
            << "buscarGlobal" << QByteArray("/api/buscar_global.php?q=rosa+azul%26x%3D1%2B%C3%B1%2F%3F%23%25")
            << list << items << QString::fromUtf8("buscar:rosa azul&x=1+ñ/?#%");
        QTest::newRow("admin users, not cached")
            << "adminUsersList" << QByteArray("/api/admin_users_list.php") << list << items << "";
    }

    // Runs each read twice. The first run checks the request and the result, the second whether
    // the answer came from the cache or from the server again.
    void requestsAndResults()
    {
        QFETCH(QString, read);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, cacheKey);
        m_server.enqueue(ScriptedResponse::json(200, answer));

        const Outcome<QJsonValue> outcome = run(readNamed(read));
        QCOMPARE(outcome.error, QString());
        // Both sides are compared as parsed JSON, so spacing and the order of keys do not matter.
        QCOMPARE(*outcome.value, json(result));

        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, target);
        if (cacheKey.isEmpty()) {
            // The administrator list tells the server who asks, and is asked afresh every time.
            QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer tok"));
            QCOMPARE(request.headers.value("x-auth-token"), QByteArray("tok"));
            // This read must reach the server again, so it needs a second answer in the queue.
            m_server.enqueue(ScriptedResponse::json(200, answer));
            QVERIFY(run(readNamed(read)).value);
            QCOMPARE(requests(), 2);
            return;
        }
        // Public reads give visitors and administrators the same answer: no headers of ours at all.
        QVERIFY(!request.headers.contains("content-type"));
        QVERIFY(!request.headers.contains("authorization"));
        QVERIFY(!request.headers.contains("x-auth-token"));
        // Compared as an optional, so an absent entry differs from a stored value. The disk copy
        // is checked apart from this one.
        QCOMPARE(Api::cacheGet(cacheKey), std::optional<QJsonValue>(json(result)));
        QVERIFY(CacheFixture::onDisk(cacheKey));
        // No second answer was queued: the result has to come from the cache, and the count of
        // requests stays at one.
        QCOMPARE(*run(readNamed(read)).value, json(result));
        QCOMPARE(requests(), 1);
    }

    // Both texts trim to "alba", so the second search finds the entry of the first and sends
    // nothing.
    void searchTextsShareTheirTrimmedEntry()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[{"tipo":"evento","id":1}]})"));
        QVERIFY(run(Api::buscarGlobal(QStringLiteral("  alba\t"))).value);
        QCOMPARE(run(Api::buscarGlobal(QStringLiteral("alba"))).value->size(), 1);
        QCOMPARE(requests(), 1);
        QCOMPARE(target(0), QByteArray("/api/buscar_global.php?q=alba"));
    }

    // A list read takes a null or absent "items" as an empty list, but rejects an object in its
    // place. A single post has no such default: without its item the read fails.
    void unwrapping_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("error");
        QTest::newRow("items null") << "getEventos" << QByteArray(R"({"items":null})") << QByteArray("[]")
                                    << "";
        QTest::newRow("items absent") << "getEventos" << QByteArray("{}") << QByteArray("[]") << "";
        QTest::newRow("items not a list")
            << "getEventos" << QByteArray(R"({"items":{"id":1}})") << QByteArray() << typeFailure;
        QTest::newRow("list instead of object")
            << "getNoticias" << QByteArray(R"([{"id":1}])") << QByteArray() << typeFailure;
        QTest::newRow("info is a list")
            << "getOrquideaInfo" << QByteArray("[]") << QByteArray() << typeFailure;
        QTest::newRow("post without item")
            << "getNoticia" << QByteArray(R"({"id":9})") << QByteArray() << typeFailure;
        QTest::newRow("post item null")
            << "getNoticia" << QByteArray(R"({"item":null})") << QByteArray() << typeFailure;
        QTest::newRow("not json") << "getEventos" << QByteArray("<html>") << QByteArray()
                                  << "La respuesta del servidor no es valida. Intenta nuevamente.";
    }

    void unwrapping()
    {
        QFETCH(QString, read);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);
        m_server.enqueue(ScriptedResponse::json(200, answer));
        const Outcome<QJsonValue> outcome = run(readNamed(read));
        QCOMPARE(outcome.error, error);
        if (!error.isEmpty()) {
            // A rejected answer must leave no key in the disk index. The default covers an index
            // that was never written.
            QVERIFY(Api::getPrefs()->textList(Api::diskIndexKey).value_or(QStringList()).isEmpty());
            return;
        }
        QCOMPARE(*outcome.value, json(result));
        // Only one answer was queued, so this second read cannot be served by the server.
        QCOMPARE(*run(readNamed(read)).value, json(result)); // the empty list is cached too
        QCOMPARE(requests(), 1);
    }

    // Each row lists the answers in the order they are given out and the targets in the order they
    // must be asked for. In these rows the second path is tried after a 404 or a 500 from the
    // first.
    void fallbacks_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QList<ScriptedResponse>>("answers");
        QTest::addColumn<QList<QByteArray>>("targets");
        QTest::addColumn<QString>("error");
        const QByteArray posts = R"({"items":[{"id":3}]})";
        const QByteArray post = R"({"item":{"id":9}})";
        QTest::newRow("news from the REST path")
            << "getNoticias"
            << QList<ScriptedResponse>{ScriptedResponse::raw(404, ""), ScriptedResponse::json(200, posts)}
            << QList<QByteArray>{"/api/posts_list.php", "/api/posts"} << "";
        QTest::newRow("news: both missing")
            << "getNoticias"
            << QList<ScriptedResponse>{ScriptedResponse::raw(404, ""), ScriptedResponse::raw(404, "")}
            << QList<QByteArray>{"/api/posts_list.php", "/api/posts"}
            << "No se encontro el recurso solicitado.";
        // The first failure is not reported: "Script roto" is lost, and the user sees "Prohibido"
        // from the second path.
        QTest::newRow("news: the fallback's failure decides")
            << "getNoticias"
            << QList<ScriptedResponse>{ScriptedResponse::json(500, R"({"error":"Script roto"})"),
                                       ScriptedResponse::json(403, R"({"error":"Prohibido"})")}
            << QList<QByteArray>{"/api/posts_list.php", "/api/posts"} << "Prohibido";
        QTest::newRow("post from the REST path")
            << "getNoticia"
            << QList<ScriptedResponse>{ScriptedResponse::json(500, "{}"), ScriptedResponse::json(200, post)}
            << QList<QByteArray>{"/api/posts_detail.php?id=9", "/api/posts/9"} << "";
        // The same 404 that sends the news to a second path ends this read after one request.
        QTest::newRow("no fallback for the rest")
            << "getEventos" << QList<ScriptedResponse>{ScriptedResponse::raw(404, "")}
            << QList<QByteArray>{"/api/eventos_list.php"} << "No se encontro el recurso solicitado.";
        ScriptedResponse late = ScriptedResponse::json(200, posts);
        // Longer than the 1000 ms set in init(). The read times out without any status, and the
        // second path must not be tried.
        late.delayMs = 1500;
        QTest::newRow("no answer: no fallback")
            << "getNoticias" << QList<ScriptedResponse>{late} << QList<QByteArray>{"/api/posts_list.php"}
            << "La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.";
    }

    void fallbacks()
    {
        QFETCH(QString, read);
        QFETCH(QList<ScriptedResponse>, answers);
        QFETCH(QList<QByteArray>, targets);
        QFETCH(QString, error);
        m_server.enqueue(answers);
        const Outcome<QJsonValue> outcome = run(readNamed(read));
        QCOMPARE(outcome.error, error);
        QList<QByteArray> sent;
        for (const RecordedRequest &request : m_server.requests()) {
            sent.append(request.method + ' ' + request.target);
        }
        QList<QByteArray> expected;
        for (const QByteArray &target : targets) {
            expected.append("GET " + target);
        }
        // Comparing whole lists catches a missing, extra or reordered request, and also a method
        // other than GET.
        QCOMPARE(sent, expected);
        // A value must be present exactly when no error is expected.
        QCOMPARE(outcome.value.has_value(), error.isEmpty());
    }

    // API and ROOT stand for the server's addresses, which fotoUrl() fills in because the port is
    // known only once the server runs. A bare file name goes under the API's orchid uploads, a
    // path is taken from the root, and a full address keeps its host.
    void fotoUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << " \t "
                               << "";
        QTest::newRow("bare name with a space") << " mi foto.jpg "
                                                << "API/uploads/orquideas/mi%20foto.jpg";
        QTest::newRow("bare name, non-ascii")
            << QString::fromUtf8("orquídea.png") << "API/uploads/orquideas/orqu%C3%ADdea.png";
        QTest::newRow("path under the API root") << "/api/uploads/x.jpg"
                                                 << "ROOT/api/uploads/x.jpg";
        // No leading slash is needed: this path is joined to the root, not to the API address as a
        // bare name would be.
        QTest::newRow("uploads path from the root") << "uploads/orquideas/a b.jpg"
                                                    << "ROOT/uploads/orquideas/a%20b.jpg";
        // Only the space in the path is encoded; the host and the query stay as they are.
        QTest::newRow("full https address") << "https://cdn.example.org/f/a b.jpg?s=1"
                                            << "https://cdn.example.org/f/a%20b.jpg?s=1";
        QTest::newRow("full http address") << "http://cdn.example.org/f.jpg"
                                           << "http://cdn.example.org/f.jpg";
        // The existing %20 must not be encoded again, which would give %2520.
        QTest::newRow("percent kept when valid") << "a%20b.jpg"
                                                 << "API/uploads/orquideas/a%20b.jpg";
        // The space in the host keeps this from being read as an address, so the text is encoded
        // as it stands and not discarded.
        QTest::newRow("unparsable address encoded whole") << "https://exa mple.org/a b.jpg"
                                                          << "https://exa%20mple.org/a%20b.jpg";
    }

    void fotoUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString api = m_server.apiUrl().toString();
        const QString root = QStringLiteral("https://127.0.0.1:%1").arg(m_server.port());
        // The replacement is case-sensitive, so the lower-case "/api/" in an expected path is left
        // alone.
        expected.replace(QLatin1String("API"), api).replace(QLatin1String("ROOT"), root);
        QCOMPARE(Api::orquideaFotoUrl(path), expected);
        // Building an address must not contact the server.
        QCOMPARE(requests(), 0);
    }
};

// Provides a main() with a core application only, which is enough for the event loop the reads
// need. The .moc include below is required because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestApiReads)
#include "tst_api_reads.moc"
