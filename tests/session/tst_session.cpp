/*
 * Checks how the session begins, changes and ends, using a scripted server and a credential store
 * in memory. Each test gets a new provider and store, and fills the store or queues the server's
 * answers before starting up, logging in or logging out. It then compares the places that must
 * agree on the token: the provider, the API's shared header and the store. The start-up tests also
 * record what was known when the root view was shown, since the token check has to be finished by
 * then.
 */
#include "support/memory_credential_store.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "session/auth_provider.h"
#include "startup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

/// What the root view would see at the moment it is shown.
struct FirstFrame
{
    bool shown = false;
    bool isAdmin = false;
    // Starts at -1 so that a view that was never shown differs from one shown after 0 requests.
    qsizetype requestsSoFar = -1;
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    // Points into the store owned by m_auth, for setting up entries and failures. It is valid
    // until init() replaces m_auth.
    MemoryCredentialStore *m_store = nullptr;
    std::unique_ptr<AuthProvider> m_auth;

    // Runs the whole start-up and returns what held at the moment the view was shown, not what
    // holds at the end. The result of the start-up itself is dropped; if the view is not shown,
    // the frame keeps its defaults.
    FirstFrame startUp()
    {
        FirstFrame frame;
        runVoid(startApplication(*m_auth, [this, &frame] {
            frame = {true, m_auth->isAdmin(), m_server.requests().size()};
        }));
        return frame;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(500));
        // The bearer token belongs to the API and outlives the provider, so without this a login
        // would leak into the next test.
        Api::clearBearer();
        m_server.clearRequests();
        auto store = std::make_unique<MemoryCredentialStore>();
        // Taken before the move, after which the local pointer is empty.
        m_store = store.get();
        m_auth = std::make_unique<AuthProvider>(std::move(store));
    }

    void startWithoutTokenMakesNoRequest()
    {
        QSignalSpy changed(m_auth.get(), &AuthProvider::changed);
        const FirstFrame frame = startUp();
        QVERIFY(frame.shown);
        QVERIFY(!frame.isAdmin);
        QCOMPARE(frame.requestsSoFar, 0);
        // The change is announced once even when the start finds no token and the user remains a
        // visitor.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Api::authHeader());
    }

    void startWithAcceptedTokenIsAdminBeforeFirstFrame()
    {
        m_store->entries.insert(QStringLiteral("token"), QStringLiteral("guardado"));
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[]})"));
        const FirstFrame frame = startUp();
        QVERIFY(frame.isAdmin);
        // The single request is the check of the stored token, already answered when the view
        // appears.
        QCOMPARE(frame.requestsSoFar, 1);
        // This header carries the bare token, without the word Bearer.
        QCOMPARE(m_server.requests().constFirst().headers.value("x-auth-token"), QByteArray("guardado"));
        QCOMPARE(Api::token(), std::optional<QString>(QStringLiteral("guardado")));
    }

    void startWithTokenAndServerDownIsVisitorAndForgetsToken_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        ScriptedResponse silent = ScriptedResponse::json(200, "{}");
        // Far longer than the 500 ms limit set in init(), so the request runs into its timeout.
        silent.delayMs = 3000;
        QTest::newRow("no answer in time") << silent;
        QTest::newRow("dropped") << ScriptedResponse::dropped();
        QTest::newRow("refused token") << ScriptedResponse::json(401, R"({"error":"Token invalido"})");
        // 204 is a success status, but it does not confirm the token.
        QTest::newRow("other status") << ScriptedResponse::json(204, "");
    }

    void startWithTokenAndServerDownIsVisitorAndForgetsToken()
    {
        QFETCH(ScriptedResponse, answer);
        m_store->entries.insert(QStringLiteral("token"), QStringLiteral("viejo"));
        m_server.enqueue(answer);
        const FirstFrame frame = startUp();
        QVERIFY(frame.shown);
        QVERIFY(!frame.isAdmin);
        // The token must be gone from the store, the header and the provider alike; left in the
        // store, it would be tried again at the next start.
        QVERIFY(!m_store->entries.contains(QStringLiteral("token")));
        QVERIFY(!Api::authHeader());
        QVERIFY(!m_auth->token());
    }

    void homeScreenReadsLeaveOnceTheSessionIsKnown()
    {
        // The stored token's check goes first; the exhibition list leaves after it, before the root view
        // is built, and the screen's own read of the list gets that answer without a request of its own.
        m_store->entries.insert(QStringLiteral("token"), QStringLiteral("guardado"));
        ScriptedResponse eventos = ScriptedResponse::json(200, R"({"items":[{"id":1}]})");
        // The delay holds the list back, so that the screen's read can join a request still on its
        // way.
        eventos.delayMs = 100;
        // Answers are handed out in the order queued: the first for the token check, the second
        // for the list.
        m_server.enqueue({ScriptedResponse::json(200, R"({"items":[]})"), eventos});
        QStringList steps;
        // Empty until the root view is shown, which also proves that the step ran. The task is
        // kept here and waited for after the start-up has finished.
        std::optional<QCoro::Task<QJsonArray>> screenRead;
        StartupSteps startup;
        startup.prepare = [&steps] { steps << QStringLiteral("prepare"); };
        startup.firstReads = [&steps] {
            steps << QStringLiteral("reads");
            sendHomeScreenReads();
        };
        startup.showRootView = [this, &steps, &screenRead] {
            steps << (m_auth->isAdmin() ? QStringLiteral("show as administrator") : QStringLiteral("show"));
            screenRead.emplace(Api::getEventos());
        };
        QCOMPARE(runVoid(startApplication(*m_auth, std::move(startup))), QString());
        QCOMPARE(steps, (QStringList{"prepare", "reads", "show as administrator"}));
        QVERIFY(screenRead);
        QCOMPARE(run(std::move(*screenRead)).value->size(), 1);
        // Two requests, not three: the early read and the screen's read of the list share one.
        QCOMPARE(m_server.requests().size(), 2);
        QCOMPARE(m_server.requests().at(0).path(), QByteArray("/api/admin_users_list.php"));
        QCOMPARE(m_server.requests().at(1).path(), QByteArray("/api/eventos_list.php"));
    }

    // An empty token that is stored is not the same as none: the header is set, with nothing after
    // "Bearer ", but no check is sent and the user stays a visitor.
    void startWithEmptyStoredTokenStaysVisitorWithoutRequest()
    {
        m_store->entries.insert(QStringLiteral("token"), QString());
        const FirstFrame frame = startUp();
        QVERIFY(!frame.isAdmin);
        QCOMPARE(frame.requestsSoFar, 0);
        QCOMPARE(Api::authHeader(), std::optional<QString>(QStringLiteral("Bearer ")));
    }

    void startWithUnusableStoreIsVisitor()
    {
        // A store that cannot be read counts as one without a token, and the view still appears.
        m_store->failReads = true;
        const FirstFrame frame = startUp();
        QVERIFY(frame.shown);
        QVERIFY(!frame.isAdmin);
        QCOMPARE(frame.requestsSoFar, 0);
    }

    void loginStoresTokenAndNotifies()
    {
        QSignalSpy changed(m_auth.get(), &AuthProvider::changed);
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"nuevo","usuario":{"id":1}})"));
        const auto outcome = run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        // The value tells whether the token was also stored: true here, false in
        // loginWithUnusableStoreHoldsForThisRunOnly(). In both cases the login itself succeeded.
        QCOMPARE(outcome.value, std::optional<bool>(true));
        QVERIFY(m_auth->isAdmin());
        QCOMPARE(m_store->entries.value(QStringLiteral("token")), QStringLiteral("nuevo"));
        QCOMPARE(Api::token(), std::optional<QString>(QStringLiteral("nuevo")));
        QCOMPARE(changed.count(), 1);
    }

    void refusedLoginChangesNothing_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << ScriptedResponse::json(400, R"({"error":"Credenciales incorrectas"})")
            << "Credenciales incorrectas";
        // The status says success, but a numeric token is refused as a malformed answer and not
        // turned into the text "5".
        QTest::newRow("token of another type") << ScriptedResponse::json(200, R"({"token":5})")
                                               << "La respuesta del servidor no tiene el formato esperado.";
    }

    void refusedLoginChangesNothing()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        QSignalSpy changed(m_auth.get(), &AuthProvider::changed);
        m_server.enqueue(answer);
        const auto outcome = run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("mal")));
        QCOMPARE(outcome.error, message);
        QVERIFY(!m_auth->isAdmin());
        QVERIFY(!Api::authHeader());
        QVERIFY(m_store->entries.isEmpty());
        // A refused login announces nothing, so screens have no reason to reload.
        QCOMPARE(changed.count(), 0);
    }

    void loginWithUnusableStoreHoldsForThisRunOnly()
    {
        m_store->failWrites = true;
        QSignalSpy changed(m_auth.get(), &AuthProvider::changed);
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"efimero"})"));
        const auto outcome = run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        // False without an error: the user is logged in, but the token will be missing at the next
        // start.
        QCOMPARE(outcome.value, std::optional<bool>(false));
        QVERIFY(m_auth->isAdmin());
        QCOMPARE(Api::token(), std::optional<QString>(QStringLiteral("efimero")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_store->entries.isEmpty());
    }

    void logoutForgetsTokenAndNextStartMakesNoRequest()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"t"})"));
        // Checks only that a value is there, meaning the login ended without an error; the flag
        // inside it is not looked at.
        QVERIFY(run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).value);
        // Created after the login, so that it counts only the change made by the logout.
        QSignalSpy changed(m_auth.get(), &AuthProvider::changed);
        QCOMPARE(run(m_auth->logout()).value, std::optional<bool>(true));
        QVERIFY(!m_auth->isAdmin());
        QVERIFY(!Api::authHeader());
        QVERIFY(!m_store->entries.contains(QStringLiteral("token")));
        QCOMPARE(changed.count(), 1);

        m_server.clearRequests();
        // Uses the same provider and store again: with the entry removed, there is no token left
        // to check.
        QCOMPARE(startUp().requestsSoFar, 0);
    }

    // "Cerrar sesión" asks the server to end the session with that session's own token; whatever the
    // server answers (an old one has no such route, one out of reach none), the token is forgotten.
    void logoutEndsTheSessionOnTheServer_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<int>("sent"); // Qt sends a request again (three times) on a dropped connection
        QTest::newRow("ended") << ScriptedResponse::json(200, R"({"ok":true})") << 1;
        QTest::newRow("server without the route")
            << ScriptedResponse::json(404, R"({"error":"No se encontro"})") << 1;
        QTest::newRow("connection dropped") << ScriptedResponse::dropped() << 4;
    }

    void logoutEndsTheSessionOnTheServer()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(int, sent);
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"abc"})"));
        QVERIFY(run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).value);
        // Drops the login from the record, so that the first request found below is the logout.
        m_server.clearRequests();
        // Every repeat takes an answer of its own from the queue. A dropped connection needs four:
        // the first sending and three repeats.
        for (int i = 0; i < sent; ++i) {
            m_server.enqueue(answer);
        }
        QCOMPARE(run(m_auth->logout()).value, std::optional<bool>(true));
        QVERIFY(!m_auth->isAdmin());
        QVERIFY(!Api::authHeader());
        QVERIFY(m_store->entries.isEmpty());
        // Has to come before constFirst(), which must not be called on an empty list.
        QVERIFY(!m_server.requests().isEmpty());
        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("POST /api/admin_logout.php"));
        // The token is forgotten by now, yet the request still had to carry it, in both headers.
        // Clearing it before sending would leave the server unable to tell which session to end.
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(request.headers.value("x-auth-token"), QByteArray("abc"));
    }

    // A server that takes its time keeps the user waiting no longer than the logout limit, and the
    // screens see the visitor before that.
    void logoutWaitsForTheServerOnlyUpToItsLimit()
    {
        ApiConfig config = Api::config();
        // The general limit is raised to a minute, so only the logout's own 200 ms can end the
        // wait in time.
        config.timeout = std::chrono::seconds(60);
        config.logoutTimeout = std::chrono::milliseconds(200);
        Api::configure(config);
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"lento"})"));
        QVERIFY(run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).value);
        ScriptedResponse never = ScriptedResponse::json(200, R"({"ok":true})");
        never.delayMs = 60000;
        m_server.enqueue(never);

        QObject scope; // ends the callbacks with this test
        // Starts as true, so the check below also fails if no notification comes at all.
        bool adminWhenNotified = true;
        connect(m_auth.get(), &AuthProvider::changed, &scope, [&] { adminWhenNotified = m_auth->isAdmin(); });
        bool done = false;
        QCoro::connect(m_auth->logout(), &scope, [&done](bool) { done = true; });
        // Ten seconds leave room for a slow machine and are still well below the 60 s of the
        // answer and of the general limit.
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY(!adminWhenNotified);
        QVERIFY(!Api::token());
        QVERIFY(m_store->entries.isEmpty());
        QCOMPARE(m_server.requests().last().target, QByteArray("/api/admin_logout.php"));
    }

    // With an empty token there is no session to name to the server. The logout still succeeds,
    // but without a request.
    void logoutOfAnEmptyTokenSendsNothing()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":""})"));
        QVERIFY(run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).value);
        m_server.clearRequests();
        QCOMPARE(run(m_auth->logout()).value, std::optional<bool>(true));
        QCOMPARE(m_server.requests().size(), 0);
    }
};

// The server, timers and coroutines need an event loop, so there is an application object, but one
// without a user interface.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
