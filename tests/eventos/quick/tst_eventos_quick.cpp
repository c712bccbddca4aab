// Qt Quick tests of the events tab's views against the scripted test server. The QML side reaches the
// server and the session through the `backend` context property.

#include "support/memory_credential_store.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "images/image_loading.h"
#include "session/auth_provider.h"
#include "widgets/keyboard_activation.h"
#include "widgets/zefa_style.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

/// The test server and the session, for the QML tests.
class Backend : public QObject
{
    Q_OBJECT

public:
    Backend() : m_auth(std::make_unique<MemoryCredentialStore>()) {}

    bool start() { return m_server.start(); }

    /// Forgets the cache and the session, and the requests seen so far.
    Q_INVOKABLE void reset()
    {
        configureApiFor(m_server, std::chrono::milliseconds(3000));
        m_server.clearRequests();
        if (m_auth.isAdmin()) {
            run(m_auth.logout());
        }
    }

    Q_INVOKABLE void enqueue(int status, const QString &json)
    {
        m_server.enqueue(ScriptedResponse::json(status, json.toUtf8()));
    }

    /// Logs in as an administrator.
    Q_INVOKABLE bool login()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"tok"})"));
        run(m_auth.login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        return m_auth.isAdmin();
    }

    Q_INVOKABLE void logout() { run(m_auth.logout()); }

    /// The requests so far, as "METHOD path?query" without the "/api/" prefix.
    Q_INVOKABLE QStringList requests() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5)));
        }
        return list;
    }

private:
    TestServer m_server;
    AuthProvider m_auth;
};

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Under the application's own style and keyboard handling, so that their faults show here too.
    void applicationAvailable()
    {
        ZefaStyle::apply();
        KeyboardActivation::install();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The thumbnail and photo caches go to the test locations, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Called once per test file; one server serves them all.
        if (!m_started && !(m_started = m_backend.start())) {
            qFatal("test server did not start");
        }
        m_backend.reset();
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), &m_backend);
        m_imageNetwork.push_back(installImageLoading(*engine));
    }

private:
    Backend m_backend;
    bool m_started = false;
    std::vector<std::unique_ptr<ViewerNetworkFactory>> m_imageNetwork;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_eventos_quick, Setup)
#include "tst_eventos_quick.moc"
