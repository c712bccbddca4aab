#pragma once

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

/// Everything the API client needs from its surroundings. `main` builds it from the deployment setting;
/// tests build their own (loopback server, short time limit, fake clock, a scratch preference file).
struct ApiConfig
{
    /// The API root, e.g. https://example.org/api (no trailing slash).
    QUrl baseUrl;
    /// Certificates trusted in addition to the system's.
    QList<QSslCertificate> extraCaCertificates;
    /// Limit on each single request.
    std::chrono::milliseconds timeout{15000};
    /// The clock the response cache measures ages with.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    /// File of the preference store that holds the response cache's disk layer.
    QString preferencesFile;
};
