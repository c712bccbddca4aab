// The main of the Qt Quick tests of the Galería and Buscar tabs (and of both inside the main layout),
// against the scripted test server. The QML side reaches the server and the pages pushed through
// `backend`. Each suite builds it with its own ZEFA_QUICK_TEST_NAME and QML folder.

#include "support/memory_credential_store.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "images/image_loading.h"
#include "navigation/navigator.h"
#include "session/auth_provider.h"
#include "widgets/zefa_style.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

/// The test server and the pages pushed, for the QML tests.
class Backend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int requestCount READ requestCount)
    Q_PROPERTY(QString lastPage READ lastPage)
    Q_PROPERTY(QVariantMap lastProperties READ lastProperties)

public:
    Backend() : m_auth(std::make_unique<MemoryCredentialStore>())
    {
        connect(Navigator::instance(), &Navigator::pushRequested, this,
                [this](int request, const QString &page, const QVariantMap &properties) {
                    m_lastPage = page;
                    m_lastProperties = properties;
                    Navigator::instance()->pageLeft(request, {});
                });
    }

    bool start() { return m_server.start(); }
    [[nodiscard]] int requestCount() const { return int(m_server.requests().size()); }
    [[nodiscard]] QString lastPage() const { return m_lastPage; }
    [[nodiscard]] QVariantMap lastProperties() const { return m_lastProperties; }

    /// A fresh start: no cached answers, no requests seen, nothing pushed.
    Q_INVOKABLE void reset()
    {
        configureApiFor(m_server, std::chrono::milliseconds(3000));
        m_server.clearRequests();
        m_lastPage.clear();
        m_lastProperties.clear();
    }

    /// Answers the next request with `count` photos of entry 7 (ids from 1) whose addresses nobody
    /// answers.
    Q_INVOKABLE void enqueueFotos(int count)
    {
        QByteArray json = "{\"items\": [";
        for (int i = 1; i <= count; ++i) {
            json += (i > 1 ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i) +
                    ", \"file_path\": \"https://127.0.0.1:9/f" + QByteArray::number(i) +
                    ".jpg\", \"genero\": \"Oncidium\", \"orquidea_id\": 7}";
        }
        m_server.enqueue(ScriptedResponse::json(200, json + "]}"));
    }

    Q_INVOKABLE void enqueueFailure() { m_server.enqueue(ScriptedResponse::json(500, R"({"error": "Fallo"})")); }

    /// Answers the next request with `json`, after `delayMs`.
    Q_INVOKABLE void enqueueJson(int status, const QString &json, int delayMs = 0)
    {
        ScriptedResponse response = ScriptedResponse::json(status, json.toUtf8());
        response.delayMs = delayMs;
        m_server.enqueue(response);
    }

private:
    TestServer m_server;
    /// The session the views read (a visitor's).
    AuthProvider m_auth;
    QString m_lastPage;
    QVariantMap m_lastProperties;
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
        // The backend (and its server) live inside the application's lifetime.
        if (!m_backend) {
            m_backend = std::make_unique<Backend>();
            if (!m_backend->start()) {
                qFatal("test server did not start");
            }
        }
        m_backend->reset();
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
        m_imageNetwork.push_back(installImageLoading(*engine));
    }

    // Connections close while the application object exists.
    void cleanupTestCase()
    {
        m_backend.reset();
        delete &Api::network();
    }

private:
    std::unique_ptr<Backend> m_backend;
    std::vector<std::unique_ptr<ViewerNetworkFactory>> m_imageNetwork;
};

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, ZEFA_QUICK_TEST_NAME, QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tab_quick_main.moc"
