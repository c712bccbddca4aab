// Qt Quick tests of the orchid entry form's stepper, under the application's style. The QML side
// reaches the scripted test server through the `backend` context property.

#include "support/test_server.h"
#include "support/test_support.h"

#include "widgets/zefa_style.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

/// The test server, for the QML tests.
class Backend : public QObject
{
    Q_OBJECT

public:
    bool start() { return m_server.start(); }

    Q_INVOKABLE void reset()
    {
        configureApiFor(m_server, std::chrono::milliseconds(3000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
    }

    /// An answer given after `delayMs`.
    Q_INVOKABLE void enqueue(int status, const QString &json, int delayMs = 0)
    {
        ScriptedResponse response = ScriptedResponse::json(status, json.toUtf8());
        response.delayMs = delayMs;
        m_server.enqueue(response);
    }

    /// The bodies of the requests so far.
    Q_INVOKABLE QStringList bodies() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.body));
        }
        return list;
    }

private:
    TestServer m_server;
};

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Under the application's own style, so that style-dependent faults show here too.
    void applicationAvailable() { ZefaStyle::apply(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The response cache goes to the test locations, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Made here, once, and not with this object: that is before the application object exists,
        // which Qt's TLS layer needs.
        if (!m_backend) {
            m_backend = std::make_unique<Backend>();
            if (!m_backend->start()) {
                qFatal("test server did not start");
            }
        }
        m_backend->reset();
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    }

private:
    std::unique_ptr<Backend> m_backend;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_orquidea_form_quick, Setup)
#include "tst_orquidea_form_quick.moc"
