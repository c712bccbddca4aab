/*
 * Runs the public reads against a scripted local server and checks when a stored answer replaces a
 * failure, and what OfflineState then reports. The usual path is to save an answer, drop the
 * 45-second cache, make the next read fail, and compare both the outcome and the state. Store
 * writes are queued, so the tests wait for them before a step that relies on the saved answer. The
 * expected dates follow the fake clock, which stands at 07/03/2024 18:30 when a test begins.
 */
#include "support/cache_fixture.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"
#include "api/offline_answers.h"
#include "api/offline_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QByteArray eventosBody = R"({"items":[{"id":1,"nombre":"Expo Primavera"}]})";
const QByteArray noticiasBody = R"({"items":[{"id":4,"titulo":"Cierre de inscripciones"}]})";
const QString timedOut = QStringLiteral("La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.");

// Gives the array a list read should return for this body. Qt's conversions fall back to empty
// values, so a malformed body or a missing "items" gives an empty array.
QJsonArray items(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("items")).toArray();
}

ScriptedResponse slow()
{
    ScriptedResponse response = ScriptedResponse::json(200, eventosBody);
    // Five times the 400 ms set in configure(), so the read gives up before this answer arrives.
    response.delayMs = 2000;
    return response;
}

} // namespace

// The store of last good answers behind the public reads: what stands in for a failure, and what does
// not; the offline state the window's bar shows. The clock is the fake one of CacheFixture, in UTC.
class TestApiOffline : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    CacheFixture m_cache;
    QTemporaryDir m_dir;
    // Part of the store's file name. init() raises it before each test and data row, so the first
    // store is offline-1.sqlite and no answer carries over.
    int m_run = 0;

    /// The API against the scripted server, with a store of its own for each test.
    void configure()
    {
        m_cache.configure(m_server, std::chrono::milliseconds(400));
        // Starts from the configuration the fixture has just applied and changes only the store
        // file, so this has to follow m_cache.configure().
        ApiConfig config = Api::config();
        config.offlineStoreFile = m_dir.filePath(QStringLiteral("offline-%1.sqlite").arg(++m_run));
        Api::configure(config);
    }

    /// The same program started again against an address where nothing listens, with "Recargar datos"
    /// dropping what its 45-second cache kept on disk.
    static void restartOutOfReach()
    {
        // The saved answers must have reached the store before the client is configured again. The
        // store file stays the same, because only the address changes.
        OfflineAnswers::waitForQueued();
        ApiConfig config = Api::config();
        config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:1/api"));
        Api::configure(config);
        // Otherwise the next read could be served by the short cache and never try the network.
        Api::invalidateAllDataCaches();
    }

    /// Reads the exhibitions once from the server, then drops the 45-second cache ("Recargar datos").
    void saveEventos()
    {
        m_server.enqueue(ScriptedResponse::json(200, eventosBody));
        QCOMPARE(run(Api::getEventos()).value, items(eventosBody));
        OfflineAnswers::waitForQueued();
        Api::invalidateAllDataCaches();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The bar shows a formatted time, so the zone is fixed to keep the expected texts equal on
        // every machine.
        qputenv("TZ", "UTC");
        QVERIFY(m_server.start());
    }

    void init() { configure(); }

    // An empty message means the stored answer must be returned. Any other text is the error that
    // must come through although a stored answer exists.
    void onlyAServerOutOfReachIsAnsweredFromTheStore_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-out") << "timeout" << QString();
        QTest::newRow("connection refused, after a restart") << "refused" << QString();
        QTest::newRow("status 500") << "500" << "Error del servidor. Intenta nuevamente en unos minutos.";
        QTest::newRow("status 404 with the server's message") << "404" << "No existe";
        QTest::newRow("a body that is not JSON") << "garbage"
                                                  << "La respuesta del servidor no es valida. Intenta nuevamente.";
    }

    void onlyAServerOutOfReachIsAnsweredFromTheStore()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        saveEventos();
        // Ten minutes pass, yet the bar must show 18:30, when the answer was saved, and not 18:40,
        // when it was read.
        CacheFixture::advanceSeconds(600);
        if (failure == QLatin1String("timeout")) {
            m_server.enqueue(slow());
        } else if (failure == QLatin1String("refused")) {
            restartOutOfReach();
        } else if (failure == QLatin1String("500")) {
            m_server.enqueue(ScriptedResponse::raw(500, "<h1>Internal Server Error</h1>"));
        } else if (failure == QLatin1String("404")) {
            m_server.enqueue(ScriptedResponse::json(404, R"({"error":"No existe"})"));
        } else {
            // Status 200 with a body cut short: the server was reached, so the store must not step
            // in.
            m_server.enqueue(ScriptedResponse::json(200, "{\"items\":[{"));
        }

        const Outcome<QJsonArray> outcome = run(Api::getEventos());
        OfflineState *state = OfflineState::instance();
        if (message.isEmpty()) {
            QCOMPARE(outcome.error, QString());
            QCOMPARE(outcome.value, items(eventosBody));
            QVERIFY(state->active());
            QCOMPARE(state->message(), QStringLiteral("Sin conexión — datos guardados el 07/03/2024 18:30"));
        } else {
            QCOMPARE(outcome.error, message);
            QVERIFY(!state->active());
            QCOMPARE(state->message(), QString());
        }
    }

    // The exhibitions are saved at 18:30 and the news two hours later, at 20:30. The date may only
    // move back as older answers are shown.
    void theBarDatesFromTheOldestAnswerShown()
    {
        saveEventos();
        CacheFixture::advanceSeconds(2 * 3600);
        m_server.enqueue(ScriptedResponse::json(200, noticiasBody));
        QCOMPARE(run(Api::getNoticias()).value, items(noticiasBody));
        OfflineAnswers::waitForQueued();
        restartOutOfReach();

        OfflineState *state = OfflineState::instance();
        QSignalSpy reconnected(state, &OfflineState::reconnected);
        QCOMPARE(run(Api::getNoticias()).value, items(noticiasBody));
        QCOMPARE(state->message(), QStringLiteral("Sin conexión — datos guardados el 07/03/2024 20:30"));
        QCOMPARE(run(Api::getEventos()).value, items(eventosBody));
        QCOMPARE(state->message(), QStringLiteral("Sin conexión — datos guardados el 07/03/2024 18:30"));
        // Read again, the newer one does not move the date forward.
        QCOMPARE(run(Api::getNoticias()).value, items(noticiasBody));
        QCOMPARE(state->message(), QStringLiteral("Sin conexión — datos guardados el 07/03/2024 18:30"));
        // A read never saved fails as it always did.
        QCOMPARE(run(Api::getNoticia(4)).error,
                 QStringLiteral("Sin conexion a internet. Revisa tu red e intenta nuevamente."));
        QCOMPARE(reconnected.count(), 0);
    }

    void theFirstAnswerOfTheServerEndsTheStateAndRetryAsksForIt()
    {
        saveEventos();
        OfflineState *state = OfflineState::instance();
        m_server.enqueue(slow());
        QCOMPARE(run(Api::getEventos()).value, items(eventosBody));
        QVERIFY(state->active());

        // Created once the state is active, so it counts only what the retry causes.
        QSignalSpy reconnected(state, &OfflineState::reconnected);
        m_server.clearRequests();
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[]})"));
        state->retry();
        // retry() returns while its request is still running. QTRY_VERIFY then runs the event loop
        // until it ends.
        QVERIFY(state->retrying());
        QTRY_VERIFY(!state->retrying());
        QVERIFY(!state->active());
        QCOMPARE(reconnected.count(), 1);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().path(), QByteArray("/api/eventos_list.php"));
        // The retry's answer is the new last good one.
        OfflineAnswers::waitForQueued();
        Api::invalidateAllDataCaches();
        m_server.enqueue(slow());
        // The empty list can only come from the retry's answer. The body saved first would still
        // hold one item.
        QCOMPARE(run(Api::getEventos()).value, QJsonArray());
    }

    void theAccountsListIsNeverKept()
    {
        Api::setBearer(QStringLiteral("token-admin"));
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[{"id":1,"email":"a@b.c"}]})"));
        QCOMPARE(run(Api::adminUsersList()).error, QString());
        OfflineAnswers::waitForQueued();
        m_server.enqueue(slow());
        // Nothing is dropped between the two reads, so the time-out shows that neither the short
        // cache nor the store held the list.
        QCOMPARE(run(Api::adminUsersList()).error, timedOut);
        QVERIFY(!OfflineState::instance()->active());
        Api::clearBearer();
    }
};

QTEST_GUILESS_MAIN(TestApiOffline)
#include "tst_api_offline.moc"
