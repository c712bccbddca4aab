/*
 * Logs in, restores a session and logs out against a running server, checking which tokens it
 * accepts as an administrator's. The server is started once and shared by the tests, as are the
 * static Api's configuration and bearer token. Each test therefore begins with the bearer cleared,
 * so that a login in one cannot decide the result of another.
 */
#include "support/memory_credential_store.h"
#include "support/real_server.h"
#include "support/test_support.h"

#include "providers/auth_provider.h"

#include <QTest>

// The client's session and endpoints against a real zefa-server with demo content.
class TestIntegration : public QObject
{
    Q_OBJECT

private:
    RealServer m_server;

    void useServer()
    {
        ApiConfig config;
        config.baseUrl = m_server.apiUrl();
        config.extraCaCertificates = m_server.caCertificates();
        config.timeout = std::chrono::milliseconds(15000);
        Api::configure(config);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to be up before useServer() reads its address and certificates; a failed
        // start ends the function here, with Api not configured.
        QVERIFY2(m_server.start(true), qPrintable(m_server.errorText()));
        useServer();
    }

    void init() { Api::clearBearer(); }

    void loginValidatesAndLogsOut()
    {
        auto store = std::make_unique<MemoryCredentialStore>();
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // pointer can still read the store while auth keeps it.
        MemoryCredentialStore *entries = store.get();
        AuthProvider auth(std::move(store));
        QCOMPARE(run(auth.login(QString::fromLatin1(RealServer::adminEmail),
                                QString::fromLatin1(RealServer::adminPassword)))
                     .value,
                 std::optional<bool>(true));
        QVERIFY(auth.isAdmin());
        QVERIFY(!entries->entries.value(QStringLiteral("token")).isEmpty());
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(true));

        // A restart with the stored token is an administrator at once.
        Api::clearBearer();
        AuthProvider restarted(std::make_unique<MemoryCredentialStore>(*entries));
        QCOMPARE(runVoid(restarted.loadSession()), QString());
        QVERIFY(restarted.isAdmin());

        QCOMPARE(run(restarted.logout()).value, std::optional<bool>(true));
        // After logout the check still succeeds as a call and yields false; an error would leave
        // the value empty and fail this comparison.
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
    }

    void wrongPasswordShowsTheServersMessage()
    {
        const auto outcome = run(Api::login(QString::fromLatin1(RealServer::adminEmail), QStringLiteral("mala")));
        QVERIFY(!outcome.value);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY2(!outcome.error.startsWith(QStringLiteral("Error HTTP")), qPrintable(outcome.error));
    }

    void forgedTokenIsNotAccepted()
    {
        Api::setBearer(QStringLiteral("0123456789abcdef"));
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(TestIntegration)
#include "tst_integration.moc"
