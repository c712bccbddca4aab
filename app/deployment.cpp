/*
 * Builds the API configuration from the build's host name, an optional embedded certificate and
 * the platform's standard folders, creating those folders on the way. QStandardPaths uses the
 * application's name for both paths, so it must be set before the call.
 */
#include "deployment.h"

#include "deployment_setting.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

ApiConfig deploymentApiConfig()
{
    ApiConfig config;
    config.baseUrl = QUrl(QStringLiteral("https://%1/api").arg(QLatin1String(ZEFA_DEPLOYMENT_API_HOST)));
    QFile ca(QStringLiteral(":/zefa/deployment/ca.pem"));
    // Without this resource the open fails and the certificate list keeps its default.
    if (ca.open(QIODevice::ReadOnly)) {
        config.extraCaCertificates = QSslCertificate::fromData(ca.readAll(), QSsl::Pem);
    }
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    config.preferencesFile = dataDir + QStringLiteral("/preferences.sqlite");
    // Copies of server answers, which the program makes again whenever it can: a cache.
    const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cacheDir);
    config.offlineStoreFile = cacheDir + QStringLiteral("/offline-answers.sqlite");
    return config;
}
