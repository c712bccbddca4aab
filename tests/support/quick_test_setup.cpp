#include "support/quick_test_setup.h"

#include "support/scripted_backend.h"

#include "images/image_loading.h"
#include "widgets/keyboard_activation.h"
#include "widgets/zefa_style.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

QtMessageHandler s_previousHandler = nullptr;
std::atomic_bool s_starting = false;

/// Whether a message is a warning the program's own start caused. Left out are the platform plugin's
/// categories ("qt.qpa.*": fonts, display), some of which report how long a step took on a loaded
/// machine, and QStandardPaths' notes on the session's folders (XDG_RUNTIME_DIR unset, say): both tell
/// of the machine, not of the program.
bool isStartFault(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return false;
    }
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0) {
        return false;
    }
    return !message.startsWith(QLatin1String("QStandardPaths: "));
}

void failOnStartWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_previousHandler(type, context, message);
    if (s_starting && isStartFault(type, context, message)) {
        std::fputs("The message above was given while the test program started; mend its cause.\n", stderr);
        std::abort();
    }
}

} // namespace

QuickTestSetup::QuickTestSetup()
{
    // Made before the application object: from here until the first QML file's engine is ready.
    s_starting = true;
    s_previousHandler = qInstallMessageHandler(failOnStartWarnings);
}

QuickTestSetup::~QuickTestSetup()
{
    s_starting = false;
}

int QuickTestSetup::exec(int argc, char **argv, const char *name, const char *sourceDir)
{
    return quick_test_main_with_setup(argc, argv, name, sourceDir, this);
}

void QuickTestSetup::applicationAvailable()
{
    // Under the application's own style and keyboard handling, so that their faults show here too.
    ZefaStyle::apply();
    KeyboardActivation::install();
    // The response, thumbnail and photo caches go to the test locations, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // Made now and not with this object, which exists before the application object does.
    m_backend = std::make_unique<ScriptedBackend>();
    if (!m_backend->start()) {
        qFatal("test server did not start");
    }
    prepareApplication();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // Called once per QML test file, each with a new engine; one backend serves them all.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_backend->reset();
    engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    m_imageNetwork.push_back(installImageLoading(*engine));
    prepareEngine(*engine);
    s_starting = false;
}

void QuickTestSetup::cleanupTestCase()
{
    // The server's connections close while the application object exists.
    cleanUp();
    m_backend.reset();
}
