#include "deployment.h"
#include "documentos/export_command.h"
#include "images/image_loading.h"
#include "root_incubation.h"
#include "session/keychain_credential_store.h"
#include "session/auth_provider.h"
#include "api/api.h"
#include "api/offline_state.h"
#include "navigation/page_warm_up.h"
#include "startup.h"
#include "startup_frames.h"
#include "startup_trace.h"
#include "widgets/keyboard_activation.h"
#include "widgets/zefa_style.h"

#include <QGuiApplication>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)
Q_IMPORT_QML_PLUGIN(ZefaPlugin)

int main(int argc, char *argv[])
{
    if (ExportCommand::pedido(argc, argv)) {
        // The command line writes documents without a window, also where there is no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("zefa"));
        QGuiApplication::setOrganizationName(QStringLiteral("zefa"));
        // A document is made from the server's data or not at all: no bar would say it was saved data.
        ApiConfig config = deploymentApiConfig();
        config.offlineStoreFile.clear();
        const int status = ExportCommand::ejecutar(QGuiApplication::arguments(), config);
        delete &Api::network();
        return status;
    }
    StartupTrace::mark("main");
    // File choosers through the desktop portal where one runs (the desktop's own dialog, language and
    // places); without a portal the theme falls back to Qt's own dialog. A theme the user chose stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) {
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
    }
    // The platform binding comes first: the credential store below talks to the platform.
    QGuiApplication app(argc, argv);
    StartupTrace::mark("platform");
    QGuiApplication::setApplicationName(QStringLiteral("zefa"));
    QGuiApplication::setOrganizationName(QStringLiteral("zefa"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZEFA"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The desktop entry and icon the packages install (packaging/): the task switcher shows the
    // window under them.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmoria.Zefa"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Zefa/assets/logo.svg")));
    KeyboardActivation::install();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ZefaStyle::apply();

    Api::configure(deploymentApiConfig());
    // The TLS settings (the system's certificate authorities) and the preference store are made ready
    // on worker threads from here on; the connection to the server opens as soon as they are.
    Api::prepare();
    AuthProvider auth(std::make_unique<KeychainCredentialStore>());
    // The network coming back ends the offline state (where the desktop has a backend that tells).
    OfflineState::instance()->watchNetwork();

    // Declared before the engine, which uses it until its own end.
    std::unique_ptr<ViewerNetworkFactory> imageNetwork;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ZefaStyle::useOn(engine);
    imageNetwork = installImageLoading(engine);
    traceStalls(app);

    // Nothing is shown until the stored session has been restored and checked. Meanwhile the root view
    // and the home screen are compiled (on the engine's loader thread), beside the set-up started above.
    const QUrl rootView(QStringLiteral("qrc:/qt/qml/Zefa/ZefaApp.qml"));
    std::vector<std::unique_ptr<QQmlComponent>> compiling;
    // The window, built in slices (RootIncubation) and closed before the engine goes.
    std::unique_ptr<QObject> root;
    RootIncubation building(engine);
    StartupSteps steps;
    steps.prepare = [&engine, &compiling, rootView] {
        for (const QUrl &url : {rootView, QUrl(QStringLiteral("qrc:/qt/qml/Zefa/eventos/EventosScreen.qml"))}) {
            compiling.push_back(std::make_unique<QQmlComponent>(&engine, url, QQmlComponent::Asynchronous));
        }
    };
    steps.firstReads = sendHomeScreenReads;
    steps.showRootView = [&engine, &compiling, &building, &root] {
        // Waits, if need be, for the compilation started above, then builds the window from it.
        building.start(*compiling.front(), [&engine, &compiling, &root](QObject *created) {
            compiling.clear();
            if (created == nullptr) {
                QCoreApplication::exit(1);
                return;
            }
            root.reset(created);
            traceStartupFrames(*created);
            // The views opened later are compiled in idle time once the first screen is up.
            whenFirstScreenSettles(*created, [&engine] {
                StartupTrace::mark("warm-up-start");
                PageWarmUp::instance()->start(&engine);
            });
        });
    };
    QCoro::connect(startApplication(auth, std::move(steps)), &app, [] {});
    // While the session is read from the credential store (the thread waits on D-Bus), the scene graph's
    // render loop is set up and the graphics driver loaded: the first window made sets them up, once
    // per process, and the real window finds them ready.
    QTimer::singleShot(0, &app, [] {
        const QQuickWindow warmUp;
        StartupTrace::mark("scene-graph-ready");
    });
    const int status = QGuiApplication::exec();
    // The API's connections close while the application object still exists: Qt's TLS layer needs it
    // to shut a connection down (afterwards it warns "QObject::connect(QObject, Unknown): invalid
    // nullptr parameter"). Replies still awaited are dropped with it.
    delete &Api::network();
    return status;
}
