#pragma once

#include <QAtomicInt>
#include <QList>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslCertificate>
#include <QString>

/// Network access managers for the QML engine (full-size photos in the viewer). Each manager gets
/// its own bounded QNetworkDiskCache in its own directory, trusts the system's certificate authorities
/// and the deployment's extra ones, keeps and sends no cookies, and refuses every scheme but http and
/// https. `create` runs on the image loader's thread, so it touches no shared mutable state except an
/// atomic counter and the TLS helper's once-per-process copy of the system's store (made thread-safely,
/// on the first call: off the user-interface thread, and not during start-up).
class ViewerNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    ViewerNetworkFactory(QString cacheDirectory, qint64 maxCacheBytesPerManager,
                         QList<QSslCertificate> extraCaCertificates);

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const QString m_cacheDirectory;
    const qint64 m_maxCacheBytes;
    const QList<QSslCertificate> m_extraCaCertificates;
    QAtomicInt m_created;
};
