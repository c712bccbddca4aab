// Qt Quick tests of the shared photo grid against the scripted test server. The suite runs with
// QT_SCALE_FACTOR=2 (set by CTest), so that the grid's decode width shows which device pixel ratio it
// used. The QML side reaches the server through the `backend` context property.

#include "support/memory_credential_store.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/foto_grid_state.h"
#include "images/image_loading.h"
#include "session/auth_provider.h"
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

    Q_INVOKABLE void reset()
    {
        configureApiFor(m_server, std::chrono::milliseconds(3000));
        m_server.clearRequests();
        if (m_auth.isAdmin()) {
            run(m_auth.logout());
        }
    }

    /// Answers the next request with `count` photos (ids from 100) whose addresses nobody answers.
    Q_INVOKABLE void enqueueFotos(int count)
    {
        QByteArray json = "{\"items\": [";
        for (int i = 0; i < count; ++i) {
            json += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(100 + i) +
                    ", \"file_path\": \"https://127.0.0.1:9/f" + QByteArray::number(i) + ".jpg\"}";
        }
        m_server.enqueue(ScriptedResponse::json(200, json + "]}"));
    }

    Q_INVOKABLE bool login()
    {
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"tok"})"));
        run(m_auth.login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        return m_auth.isAdmin();
    }

    Q_INVOKABLE void logout() { run(m_auth.logout()); }

    /// What an owning screen state does: show entry `id`'s photos.
    Q_INVOKABLE void showEntry(FotoGridState *grid, int id) { grid->showEntry(id, QStringLiteral("Flor")); }

private:
    TestServer m_server;
    AuthProvider m_auth;
};

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Under the application's own style, so that style-dependent faults show here too.
    void applicationAvailable() { ZefaStyle::apply(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QStandardPaths::setTestModeEnabled(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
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

QUICK_TEST_MAIN_WITH_SETUP(tst_fotos_quick, Setup)
#include "tst_fotos_quick.moc"
