/*
 * Drives the page state objects without any view: a test queues HTTP answers, calls a method or
 * runs a flow, then compares the requests received, the dialogs and pages recorded, the rows held
 * and the notification shown. The scripted server and the scripted pages live for the whole run,
 * while the session and its credential store are rebuilt before each test and each data row.
 * Navigator and Notifier are process-wide singletons, so leftover state in them would reach the
 * next test unless it is cleared. Answers must be queued before the call that consumes them, and
 * recorded requests are cleared after any preparatory traffic so that counts start at zero.
 */
#include "support/memory_credential_store.h"
#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "session/auth_provider.h"
#include "cuenta/admin_user_form.h"
#include "cuenta/admin_users_screen.h"
#include "cuenta/login_screen.h"
#include "cuenta/settings_screen.h"
#include "eventos/eventos_screen.h"
#include "shell/main_layout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The reload test passes lists of scripted answers as data columns, and QTest stores and fetches
// column values through the meta-type system.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// Expected for a 401 whatever the body says: the rows below answer with "Credenciales incorrectas"
// or "Clave incorrecta" and still expect this text, whereas 400, 409 and 500 show the server's own
// message.
const QString expiredSession = QStringLiteral("Sesion expirada o no autorizada. Inicia sesion de nuevo.");
const QString noConnection = QStringLiteral("Sin conexion a internet. Revisa tu red e intenta nuevamente.");
const QString reloaded = QStringLiteral("Datos actualizados correctamente");

// Builds a list answer holding a single event dated 1 May of the given year, so the year alone
// tells which answer a state is showing: eventosOf(2024) makes years() contain just 2024.
QByteArray eventosOf(int year)
{
    return QStringLiteral(R"({"items":[{"id":1,"nombre":"Expo","fecha":"%1-05-01"}]})").arg(year).toUtf8();
}

/// Points the API client at a port where nothing listens: every request fails to connect.
void configureApiForServerDown()
{
    // Listening without a port number lets the system pick a free one. The listener is destroyed
    // when this function returns, which leaves an address that was valid a moment ago and now
    // refuses connections. A QVERIFY that fails here leaves only this helper, not the calling
    // test.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // Starts from the current configuration so that only the address changes; init() or
    // configureApiFor() points the client back at the scripted server.
    ApiConfig config = Api::config();
    config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(closed.serverPort()));
    Api::configure(config);
}

QVariantList yearsOf(const EventosScreenState &eventos)
{
    // Keeps the order of years(), so a comparison with the expected list checks the order as well
    // as the content.
    QVariantList years;
    for (const QVariant &row : eventos.years()) {
        years.append(row.toMap().value(QStringLiteral("year")));
    }
    return years;
}

// Undefined is what QJsonObject gives for a missing key. A default-constructed QJsonValue is null,
// which is a separate case in the data, so the type has to be spelled out.
QJsonValue absent()
{
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

/// The login, settings and administrator accounts pages, through their states, against a scripted
/// server. Dialogs and pages are answered the way their views would answer them.
class TestAdministration : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    // Borrowed pointer to the store that init() hands over to m_auth. It lets a test make writes
    // fail or look at the entries, and must not be used once m_auth has been reset.
    MemoryCredentialStore *m_store = nullptr;
    std::unique_ptr<AuthProvider> m_auth;
    /// Every dialog is answered with `dialogAnswer`; every pushed page leaves with no result.
    ScriptedPages m_pages;

    // Request paths in the order they were recorded, which lets a test check that a reload follows
    // a save or a deletion rather than merely that both happened.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> result;
        for (const RecordedRequest &request : m_server.requests()) {
            result.append(request.path());
        }
        return result;
    }

    /// The dialogs opened, as "type:message".
    QStringList dialogsOpened() const
    {
        QStringList opened;
        for (const QVariantMap &dialog : m_pages.dialogs) {
            opened.append(dialog.value(QStringLiteral("dialog")).toString() + QLatin1Char(':') +
                          dialog.value(QStringLiteral("message")).toString());
        }
        return opened;
    }

    QStringList pagesPushed() const
    {
        QStringList pages;
        for (const auto &push : m_pages.pushes) {
            pages.append(push.first);
        }
        return pages;
    }

    // Consumes the next queued answer, so call it before queueing answers for the test itself. It
    // drops its own request afterwards, so later counts cover only what the test does. The token
    // "t0k" is the one masterPassword() expects to find in the request header.
    void logIn()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"t0k"})"));
        QVERIFY(run(m_auth->login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).value);
        m_server.clearRequests();
    }

private Q_SLOTS:
    // Runs once, before the first init(), which needs a started server to point the API client at.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    // Runs before every data row too, not just once per test function. Repointing the client
    // matters because the previous row may have left it at the closed port, and dismissing the
    // notification keeps an old message from satisfying a check in the next test.
    void init()
    {
        configureApiFor(m_server);
        Api::clearBearer();
        m_server.clearRequests();
        auto store = std::make_unique<MemoryCredentialStore>();
        // Taken before the move, since the unique_ptr is empty once the store has been passed to
        // AuthProvider.
        m_store = store.get();
        m_auth = std::make_unique<AuthProvider>(std::move(store));
        Notifier::instance()->dismiss();
        m_pages.clear();
    }

    // Destroys the provider between tests. If this were left to the assignment in init(), the new
    // AuthProvider would be constructed while the old one still existed, because unique_ptr
    // releases its old object only after the new one is made.
    void cleanup() { m_auth.reset(); }

    // Login ------------------------------------------------------------------------------------------

    void loginSendsTheTextsAsTyped_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("body");
        // The bodies are compared byte for byte, so surrounding spaces and the order of the keys
        // both count.
        QTest::newRow("untrimmed") << " ana@velmoria.org "
                                   << "secreta "
                                   << QByteArray(R"({"email":" ana@velmoria.org ","password":"secreta "})");
        QTest::newRow("empty fields are still sent") << ""
                                                     << "" << QByteArray(R"({"email":"","password":""})");
    }

    void loginSendsTheTextsAsTyped()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        ScriptedResponse accepted = ScriptedResponse::json(200, R"({"token":"nuevo"})");
        // Keeps the first request unanswered long enough for the second press to fall inside it.
        accepted.delayMs = 200;
        m_server.enqueue(accepted);
        LoginScreenState login;
        // Created before the login so that no close request can be missed; the count then proves
        // that the page asks to leave exactly once.
        QSignalSpy pops(Navigator::instance(), &Navigator::closeRequested);

        login.login(email, password);
        // Not a QTRY: busy() must already be true when login() returns, as that is what blocks a
        // second press made right away.
        QVERIFY(login.busy());
        // A second press while the first runs sends nothing.
        login.login(email, password);
        QTRY_VERIFY(!login.busy());

        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().body, body);
        QCOMPARE(pops.count(), 1);
        QVERIFY(m_auth->isAdmin());
        QVERIFY(!Notifier::instance()->showing());
    }

    void refusedLoginStaysWithTheMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // The server's text is deliberately different from the expected message, so the row fails
        // if a 401 ever shows the body's error instead of the session text.
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"Credenciales incorrectas"})")
                             << expiredSession;
        QTest::newRow("server's own message")
            << 400 << QByteArray(R"({"error":"Cuenta desactivada"})") << QStringLiteral("Cuenta desactivada");
    }

    void refusedLoginStaysWithTheMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_server.enqueue(ScriptedResponse::json(status, answer));
        LoginScreenState login;
        QSignalSpy pops(Navigator::instance(), &Navigator::closeRequested);

        login.login(QStringLiteral("a@b.c"), QStringLiteral("mala"));
        // The end of busy() is the only sign that the refusal was handled, as no close request is
        // expected to wait for.
        QTRY_VERIFY(!login.busy());
        QCOMPARE(pops.count(), 0);
        QVERIFY(!m_auth->isAdmin());
        QVERIFY(Notifier::instance()->showing());
        QCOMPARE(Notifier::instance()->message(), message);
    }

    void loginAnsweredAfterThePageLeftDoesNotCloseAnotherPage()
    {
        ScriptedResponse late = ScriptedResponse::json(401, R"({"error":"x"})");
        late.delayMs = 150;
        m_server.enqueue(late);
        // Held by pointer so that the state can be destroyed while its request is still running,
        // as happens when the user leaves the page.
        auto login = std::make_unique<LoginScreenState>();
        QSignalSpy pops(Navigator::instance(), &Navigator::closeRequested);
        login->login(QStringLiteral("a@b.c"), QStringLiteral("pw"));
        login.reset();
        // Makes sure the request really went out before the page's absence is tested; otherwise
        // the two checks at the end would pass because nothing had happened.
        QTRY_COMPARE(m_server.requests().size(), 1);
        // Waits twice the answer's 150 ms delay, so a late reaction would have had time to show up
        // as a close request or a notification.
        QTest::qWait(300);
        QCOMPARE(pops.count(), 0);
        QVERIFY(!Notifier::instance()->showing());
    }

    void loginThatCannotBeRememberedSaysSo()
    {
        // Only saving the token fails. The login itself must still succeed: the page closes, the
        // session is active, and the message warns that it will not be remembered.
        m_store->failWrites = true;
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"nuevo"})"));
        LoginScreenState login;
        QSignalSpy pops(Navigator::instance(), &Navigator::closeRequested);
        login.login(QStringLiteral("a@b.c"), QStringLiteral("pw"));
        QTRY_COMPARE(pops.count(), 1);
        QVERIFY(m_auth->isAdmin());
        QCOMPARE(Notifier::instance()->message(), AuthProvider::notRememberedMessage);
    }

    void showPasswordFlips()
    {
        LoginScreenState login;
        QVERIFY(!login.showPassword());
        login.toggleShowPassword();
        QVERIFY(login.showPassword());
        login.toggleShowPassword();
        QVERIFY(!login.showPassword());
    }

    // Settings ---------------------------------------------------------------------------------------

    void settingsFollowTheSession()
    {
        // Created before the login on purpose: the state has to pick up changes in a session it
        // did not start. The two expected signals are one for logging in and one for logging out.
        SettingsScreenState settings;
        QSignalSpy changes(&settings, &SettingsScreenState::isAdminChanged);
        QVERIFY(!settings.isAdmin());
        logIn();
        QVERIFY(settings.isAdmin());
        // No answer is queued for this logout, yet the flow must end with an empty string and the
        // session must be over on the next line. The request is waited for separately, further
        // down.
        QCOMPARE(runVoid(settings.logoutFlow()), QString());
        QVERIFY(!settings.isAdmin());
        QCOMPARE(changes.count(), 2);
        // Logging out only asks the server to end the session, and forgets the stored token.
        QTRY_COMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().method + ' ' + m_server.requests().first().path(),
                 QByteArray("POST /api/admin_logout.php"));
        QVERIFY(!m_store->entries.contains(QStringLiteral("token")));
    }

    void masterPassword_data()
    {
        // Status 0 marks rows that must not reach the server, so no answer is queued for them. An
        // invalid QVariant stands for a dismissed dialog and an empty string for a confirmed but
        // blank one; both stop the flow without a message. In the accepted row the spaces around "
        // clave " must survive into the body.
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("cancelled: nothing sent") << QVariant() << 0 << QByteArray() << none << QString();
        QTest::newRow("empty: nothing sent") << QVariant(QString()) << 0 << QByteArray() << none << QString();
        QTest::newRow("accepted: opens the accounts page")
            << QVariant(QStringLiteral(" clave ")) << 200 << QByteArray(R"({"password":" clave "})")
            << QStringList{"AdminUsersScreen"} << QString();
        QTest::newRow("refused: message, no page")
            << QVariant(QStringLiteral("mala")) << 401 << QByteArray(R"({"password":"mala"})") << none
            << expiredSession;
    }

    void masterPassword()
    {
        QFETCH(QVariant, typed);
        QFETCH(int, status);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, pushed);
        QFETCH(QString, message);
        logIn();
        // Queueing an answer for a row that sends nothing would leave it unused in a server that
        // later tests share.
        if (status != 0) {
            m_server.enqueue(
                ScriptedResponse::json(status, status == 200 ? "{}" : R"({"error":"Clave incorrecta"})"));
        }
        // Has to be set before the flow starts, because the scripted pages give this value as soon
        // as the dialog opens.
        m_pages.dialogAnswer = typed;
        SettingsScreenState settings;

        QCOMPARE(runVoid(settings.manageUsersFlow()), QString());

        // Nothing follows the colon because this dialog is opened without a message.
        QCOMPARE(dialogsOpened(), QStringList{"MasterPasswordDialog:"});
        if (sent.isEmpty()) {
            QVERIFY(m_server.requests().isEmpty());
        } else {
            QCOMPARE(m_server.requests().size(), 1);
            QCOMPARE(m_server.requests().first().path(), QByteArray("/api/admin_master_check.php"));
            QCOMPARE(m_server.requests().first().body, sent);
            // Shows that the check is made with the token of the current session, the one logIn()
            // received.
            QCOMPARE(m_server.requests().first().headers.value("x-auth-token"), QByteArray("t0k"));
        }
        QCOMPARE(pagesPushed(), pushed);
        // Checks both directions: a refused password must notify, and the other rows must leave
        // the notifier silent.
        QCOMPARE(Notifier::instance()->showing(), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(Notifier::instance()->message(), message);
        }
    }

    void reloadRunsOnceAtATime()
    {
        MainLayoutState layout;
        // The list loads without an explicit call from the test, so its answer has to be waiting
        // before the state is created.
        m_server.enqueue(ScriptedResponse::json(200, eventosOf(2024)));
        EventosScreenState eventos;
        layout.setEventos(&eventos);
        // The first load must be finished before the slow answer is queued and the requests are
        // cleared, or its request could be counted as part of the reload.
        QTRY_VERIFY(eventos.eventos()->hasValue());
        ScriptedResponse slow = ScriptedResponse::json(200, eventosOf(2024));
        slow.delayMs = 400;
        m_server.enqueue(slow);
        // Forgets the recorded requests only; the slow answer queued just above must still be
        // there for the reload.
        m_server.clearRequests();
        SettingsScreenState settings;
        // The serial is compared as a difference, so "before + 1" proves a single notification
        // even though the notifier is shared by the whole run.
        const int before = Notifier::instance()->serial();

        settings.reloadApp();
        QVERIFY(settings.reloading());
        settings.reloadApp();
        // Half of the 400 ms delay: the reload is still waiting for its answer, so a success
        // message at this point would be premature.
        QTest::qWait(200);
        QVERIFY(!Notifier::instance()->showing());
        QTRY_VERIFY(!settings.reloading());

        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(Notifier::instance()->serial(), before + 1);
        QCOMPARE(Notifier::instance()->message(), reloaded);
        QCOMPARE(Notifier::instance()->color(), QColor::fromRgba(Notifier::successColor));
    }

    // "Recargar datos" drops the cache and loads the Eventos tab's list again; it reports success only
    // when the list arrived.
    void reloadBringsTheTabsBack_data()
    {
        // An empty list has a double meaning: no answers, and an unreachable server for that
        // phase. An empty atStart means the first load fails; an empty atReload means the reload
        // fails to connect.
        QTest::addColumn<QList<ScriptedResponse>>("atStart");
        QTest::addColumn<QList<ScriptedResponse>>("atReload");
        QTest::addColumn<QVariantList>("years");
        QTest::addColumn<QString>("message");
        // No scripted answer: nothing listens, the server is down.
        const QList<ScriptedResponse> down;
        const auto list = [](int year) {
            return QList<ScriptedResponse>{ScriptedResponse::json(200, eventosOf(year))};
        };
        QTest::newRow("server down at start, then reachable")
            << down << list(2025) << QVariantList{2025} << reloaded;
        QTest::newRow("server still down") << down << down << QVariantList{} << noConnection;
        // The years differ on purpose: 2024 is loaded first and the server then holds 2025, so a
        // reload served from the cache would still show 2024 and fail.
        QTest::newRow("cached list is replaced by the server's")
            << list(2024) << list(2025) << QVariantList{2025} << reloaded;
        // The cache is dropped before the request, so a refused reload leaves no years at all; the
        // 2024 list from the start does not come back.
        QTest::newRow("refused reload says why")
            << list(2024)
            << QList<ScriptedResponse>{ScriptedResponse::json(500, R"({"error":"Base de datos caida"})")}
            << QVariantList{} << QStringLiteral("Base de datos caida");
    }

    void reloadBringsTheTabsBack()
    {
        QFETCH(QList<ScriptedResponse>, atStart);
        QFETCH(QList<ScriptedResponse>, atReload);
        QFETCH(QVariantList, years);
        QFETCH(QString, message);
        // The address is changed before the Eventos state exists, so its very first request
        // already meets the closed port.
        if (atStart.isEmpty()) {
            configureApiForServerDown();
        }
        m_server.enqueue(atStart);
        MainLayoutState layout;
        EventosScreenState eventos;
        layout.setEventos(&eventos);
        QTRY_VERIFY(!eventos.eventos()->busy());
        QCOMPARE(eventos.eventos()->failed(), atStart.isEmpty());
        // Brings the server back only for the row that starts down and reloads successfully. When
        // both lists are empty the address stays at the closed port, and the expected request
        // count is 0.
        if (atStart.isEmpty() && !atReload.isEmpty()) {
            configureApiFor(m_server);
        }
        m_server.clearRequests();
        m_server.enqueue(atReload);
        SettingsScreenState settings;

        QCOMPARE(runVoid(settings.reloadFlow()), QString());

        // The server was asked again, not the cache.
        QCOMPARE(m_server.requests().size(), atReload.size());
        QCOMPARE(yearsOf(eventos), years);
        QCOMPARE(Notifier::instance()->message(), message);
        // Compares two conditions, so it works for every row: the success colour must appear with
        // the success text and must not appear with an error.
        QCOMPARE(Notifier::instance()->color() == QColor::fromRgba(Notifier::successColor),
                 message == reloaded);
        QVERIFY(!settings.reloading());
    }

    void aboutAndPrivacyTexts()
    {
        SettingsScreenState settings;
        settings.showAbout();
        settings.showPrivacy();
        // Both dialogs are requested without waiting in between, so the test waits for two and
        // then relies on their order.
        QTRY_COMPARE(dialogsOpened().size(), 2);
        // The extra parentheses around the list keep its commas from being read as separators
        // between the macro's arguments.
        QCOMPARE(dialogsOpened(),
                 (QStringList{
                     "MessageDialog:Aplicación oficial para eventos, orquídeas y exposiciones.",
                     "MessageDialog:Esta aplicación no comparte información personal sin consentimiento."}));
    }

    // Administrator accounts -------------------------------------------------------------------------

    void activeRule_data()
    {
        // The rule these rows pin down: a missing or null value counts as active, as do true and
        // the number 1; everything else listed is inactive. Being merely non-zero or looking like
        // 1 is not enough, so 2 and the text "1" both give false.
        QTest::addColumn<QJsonValue>("activo");
        QTest::addColumn<bool>("active");
        QTest::newRow("absent") << absent() << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("1.0") << QJsonValue(1.0) << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("2") << QJsonValue(2) << false;
        QTest::newRow("text \"1\"") << QJsonValue(QStringLiteral("1")) << false;
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
    }

    void activeRule()
    {
        QFETCH(QJsonValue, activo);
        QFETCH(bool, active);
        QCOMPARE(AdminUsersScreenState::isActive(activo), active);
    }

    void listShowsTheRecordsAsText()
    {
        // The second record is irregular on purpose: its id is the text "7", its name is a number
        // and its email is null. It must still appear in the list, with "12.5" as the name and an
        // empty email.
        m_server.enqueue(ScriptedResponse::json(
            200, R"({"items":[{"id":3,"nombre":"Ana <b>","email":"ana@x.org","activo":1},)"
                 R"({"id":"7","nombre":12.5,"email":null}]})"));
        AdminUsersScreenState admin;
        // Loading is reported from construction, before any request is made.
        QVERIFY(admin.loading());
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        QVERIFY(!admin.loading());
        JsonListModel *rows = admin.users();
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->get(0).value("nombre").toString(), QStringLiteral("Ana <b>"));
        QCOMPARE(rows->get(0).value("email").toString(), QStringLiteral("ana@x.org"));
        QVERIFY(rows->get(0).value("editable").toBool());
        QCOMPARE(rows->get(1).value("nombre").toString(), QStringLiteral("12.5"));
        QCOMPARE(rows->get(1).value("email").toString(), QString());
        // Without a whole-number id a record can be neither edited nor deleted.
        QVERIFY(!rows->get(1).value("editable").toBool());
        // A null result tells the caller that the row cannot be edited. It is distinct from row
        // -1, which asks for a form for a new account.
        QVERIFY(admin.createForm(1) == nullptr);
        QCOMPARE(m_server.requests().first().path(), QByteArray("/api/admin_users_list.php"));
    }

    void failedReloadKeepsTheList()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[{"id":3,"nombre":"Ana","email":"a@x"}]})"));
        m_server.enqueue(ScriptedResponse::json(500, R"({"error":"Base de datos caida"})"));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        // The flow handles the 500 itself, so its result is still an empty string. The failure is
        // visible only through the notifier, while the row from the first answer stays.
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        QCOMPARE(admin.users()->count(), 1);
        QVERIFY(!admin.loading());
        QCOMPARE(Notifier::instance()->message(), QStringLiteral("Base de datos caida"));
    }

    // A reload changes the rows that differ and leaves the others (their delegates and the scroll
    // position stay in the view).
    void reloadChangesOnlyTheRowsThatDiffer()
    {
        m_server.enqueue(ScriptedResponse::json(
            200, R"({"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":4,"nombre":"Beto","email":"b@x"},)"
                 R"({"id":6,"nombre":"Dani","email":"d@x"}]})"));
        // The ids go from 3, 4, 6 to 3, 5, 4. Id 6 has gone, id 5 is new, and id 4 stays the same
        // row although its email differs, so it must be reported as changed rather than as removed
        // and inserted.
        m_server.enqueue(ScriptedResponse::json(
            200, R"({"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":5,"nombre":"Caro","email":"c@x"},)"
                 R"({"id":4,"nombre":"Beto","email":"beto@x"}]})"));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        JsonListModel *rows = admin.users();
        // The spies are attached after the first load so that filling the empty model is not
        // counted.
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);

        QCOMPARE(runVoid(admin.loadFlow()), QString());

        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        // Argument 1 of the signal is the first removed row. Row 2 means the removal comes before
        // the insertion; had id 5 been inserted first, this record would have been at row 3.
        QCOMPARE(removed.first().at(1).toInt(), 2); // Dani
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1); // Caro
        QCOMPARE(changed.count(), 1);
        // Row 2 is the position after the insertion at row 1 pushed this record down from there,
        // so the change is reported last.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 2); // Beto's new address
        QCOMPARE(rows->get(2).value("email").toString(), QStringLiteral("beto@x"));
        // The rows and the records the actions use stay in the same order.
        QCOMPARE(admin.createForm(2)->initialNombre(), QStringLiteral("Beto"));
    }

    void sheetStartsFromTheRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("activo");
        // Row -1 asks for an empty form; a new account starts out active. The other two rows are
        // list positions, not ids.
        QTest::newRow("new account") << -1 << false << "Crear usuario"
                                     << "" << true;
        QTest::newRow("activo absent") << 0 << true << "Editar usuario"
                                       << "Ana" << true;
        QTest::newRow("activo 0") << 1 << true << "Editar usuario"
                                  << "Beto" << false;
    }

    void sheetStartsFromTheRecord()
    {
        QFETCH(int, row);
        QFETCH(bool, editMode);
        QFETCH(QString, heading);
        QFETCH(QString, nombre);
        QFETCH(bool, activo);
        m_server.enqueue(ScriptedResponse::json(
            200,
            R"({"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":4,"nombre":"Beto","email":"b@x","activo":0}]})"));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        AdminUserFormState *form = admin.createForm(row);
        QVERIFY(form != nullptr);
        QCOMPARE(form->editMode(), editMode);
        QCOMPARE(form->heading(), heading);
        QCOMPARE(form->initialNombre(), nombre);
        QCOMPARE(form->activo(), activo);
    }

    void savesSend_data()
    {
        // The toggles column says how many times the switch is flipped before saving. A creation
        // sends the password but no activo value; an edit sends the id and activo but not the
        // password, even though savesSend() passes one every time.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("create, texts as typed")
            << -1 << 0 << QByteArray("/api/admin_users_create.php")
            << QByteArray(R"({"nombre":" Nueva ","email":"n@x ","password":" pw"})");
        // The record holds activo 0, which the form reads as false. Two flips go false, true,
        // false, and the body carries the boolean false rather than the original 0.
        QTest::newRow("edit, switch toggled twice keeps the record's value")
            << 1 << 2 << QByteArray("/api/admin_users_update.php")
            << QByteArray(R"({"id":4,"nombre":" Nueva ","email":"n@x ","activo":false})");
        // This record has no activo key, so it starts as active and a single flip makes it false.
        QTest::newRow("edit, deactivate")
            << 0 << 1 << QByteArray("/api/admin_users_update.php")
            << QByteArray(R"({"id":3,"nombre":" Nueva ","email":"n@x ","activo":false})");
    }

    void savesSend()
    {
        QFETCH(int, row);
        QFETCH(int, toggles);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        const QByteArray list =
            R"({"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":4,"nombre":"Beto","email":"b@x","activo":0}]})";
        m_server.enqueue(ScriptedResponse::json(200, list));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        AdminUserFormState *form = admin.createForm(row);
        for (int i = 0; i < toggles; ++i) {
            form->setActivo(!form->activo());
        }
        QSignalSpy saved(form, &AdminUserFormState::saved);
        m_server.clearRequests();
        // Two answers are needed, in this order: the first for the save, the second for the list
        // reload that follows it.
        m_server.enqueue(ScriptedResponse::json(200, "{}"));
        m_server.enqueue(ScriptedResponse::json(200, list));

        form->save(QStringLiteral(" Nueva "), QStringLiteral("n@x "), QStringLiteral(" pw"));

        QTRY_COMPARE(saved.count(), 1);
        // The saved signal alone does not show that the reload has ended, so the paths are
        // compared only once loading is over.
        QTRY_VERIFY(!admin.loading());
        QCOMPARE(paths(), (QList<QByteArray>{path, "/api/admin_users_list.php"}));
        QCOMPARE(m_server.requests().first().body, body);
    }

    void refusedCreationKeepsTheSheet()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"items":[]})"));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        QCOMPARE(admin.users()->count(), 0);
        AdminUserFormState *form = admin.createForm(-1);
        QSignalSpy saved(form, &AdminUserFormState::saved);
        m_server.clearRequests();
        m_server.enqueue(ScriptedResponse::json(409, R"({"error":"El correo ya existe"})"));

        // Blank fields are sent as they are; the refusal must come from the server.
        form->save(QString(), QString(), QString());

        // With no saved signal to expect, the notification is what shows that the refusal has been
        // processed. The single path checked afterwards proves that a failed save does not reload
        // the list.
        QTRY_VERIFY(Notifier::instance()->showing());
        QCOMPARE(Notifier::instance()->message(), QStringLiteral("El correo ya existe"));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(paths(), QList<QByteArray>{"/api/admin_users_create.php"});
    }

    void deletion_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QList<QByteArray>>("sent");
        // Only an explicit true deletes. A false and an invalid answer, as from a dialog closed
        // some other way, must both leave the server untouched.
        QTest::newRow("Cancelar: nothing") << QVariant(false) << QList<QByteArray>{};
        QTest::newRow("closed otherwise: nothing") << QVariant() << QList<QByteArray>{};
        QTest::newRow("Eliminar: delete, then reload")
            << QVariant(true)
            << QList<QByteArray>{"/api/admin_users_delete.php", "/api/admin_users_list.php"};
    }

    void deletion()
    {
        QFETCH(QVariant, answer);
        QFETCH(QList<QByteArray>, sent);
        // The name contains quotes and an accented letter. The quotes are escaped for JSON here
        // and must appear plain in the question, inside the quotes that the question adds itself.
        const QByteArray list =
            "{\"items\":[{\"id\":3,\"nombre\":\"Ana \\\"la jefa\\\" P\u00e9rez\",\"email\":\"a@x\"}]}";
        m_server.enqueue(ScriptedResponse::json(200, list));
        AdminUsersScreenState admin;
        QCOMPARE(runVoid(admin.loadFlow()), QString());
        m_server.clearRequests();
        // The first answer is for the deletion and the second for the reload; rows that send
        // nothing queue nothing.
        if (!sent.isEmpty()) {
            m_server.enqueue(ScriptedResponse::json(200, "{}"));
            m_server.enqueue(ScriptedResponse::json(200, list));
        }
        m_pages.dialogAnswer = answer;

        // The argument is a row position. Row 0 holds the record with id 3, and that id is what
        // the request body must carry.
        QCOMPARE(runVoid(admin.deleteFlow(0)), QString());
        QTRY_VERIFY(!admin.loading());

        QCOMPARE(dialogsOpened(),
                 QStringList{QString::fromUtf8(
                     "ConfirmDialog:¿Eliminar definitivamente a \"Ana \"la jefa\" Pérez\"?")});
        // Two text buttons, "Cancelar" and "Eliminar".
        QCOMPARE(m_pages.dialogs.first().value(QStringLiteral("filledConfirm")), QVariant(false));
        QTRY_COMPARE(paths(), sent);
        if (!sent.isEmpty()) {
            QCOMPARE(m_server.requests().first().body, QByteArray(R"({"id":3})"));
        }
    }
};

// Provides the application object and its event loop, which the QTRY waits and the network traffic
// depend on. The .moc include below is needed because the Q_OBJECT class is defined in this source
// file rather than in a header.
QTEST_MAIN(TestAdministration)
#include "tst_administration.moc"
