#include "deployment.h"
#include "images/image_loading.h"
#include "session/keychain_credential_store.h"
#include "session/auth_provider.h"
#include "api/api.h"
#include "startup.h"
#include "widgets/zefa_style.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)
Q_IMPORT_QML_PLUGIN(ZefaPlugin)

int main(int argc, char *argv[])
{
    // The platform binding comes first: the credential store below talks to the platform.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zefa"));
    QGuiApplication::setOrganizationName(QStringLiteral("zefa"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZEFA"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ZefaStyle::apply();

    Api::configure(deploymentApiConfig());
    AuthProvider auth(std::make_unique<KeychainCredentialStore>());

    // Declared before the engine, which uses it until its own end.
    std::unique_ptr<ViewerNetworkFactory> imageNetwork;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    imageNetwork = installImageLoading(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);

    // Nothing is shown until the stored session has been restored and checked.
    QCoro::connect(
        startApplication(auth,
                         [&engine] { engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zefa/ZefaApp.qml"))); }),
        &app, [] {});
    const int status = QGuiApplication::exec();
    // The API's connections close while the application object still exists: Qt's TLS layer needs it
    // to shut a connection down (afterwards it warns "QObject::connect(QObject, Unknown): invalid
    // nullptr parameter"). Replies still awaited are dropped with it.
    delete &Api::network();
    return status;
}
