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
    /// Longest wait for the server to end the session at logout; the token is forgotten here either way.
    std::chrono::milliseconds logoutTimeout{3000};
    /// Largest answer body read, in bytes; a longer answer is abandoned while it arrives. The largest
    /// real answer, the list of every photo with a hundred times the demo data, is 3.7 MB: 64 MB leaves
    /// room for seventeen times that, while a runaway answer stops long before the client's memory
    /// (decoding a JSON text takes a few times its size again).
    qint64 maxAnswerBytes = 64LL * 1024 * 1024;
    /// The clock the response cache measures ages with.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    /// File of the preference store that holds the response cache's disk layer.
    QString preferencesFile;
    /// File of the store of last good answers, served when the server cannot be reached; empty: none
    /// (a failed read then fails as it always did).
    QString offlineStoreFile;
    /// Bound of that store's contents, in bytes; the least recently used answers go first.
    qint64 offlineStoreMaxBytes = 100LL * 1024 * 1024;
};
