#include "viewer_network_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

/// A manager that adds the trusted certificates to every request and serves only http and https.
class ViewerNetworkManager : public QNetworkAccessManager
{
public:
    ViewerNetworkManager(QList<QSslCertificate> extraCaCertificates, QObject *parent)
        : QNetworkAccessManager(parent), m_extra(std::move(extraCaCertificates))
    {}

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        const QString scheme = request.url().scheme().toLower();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
            // An address nobody can serve: the view shows its failure state.
            request.setUrl(QUrl(QStringLiteral("unsupported-scheme:")));
        } else {
            QSslConfiguration ssl = request.sslConfiguration();
            ssl.addCaCertificates(m_extra);
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            request.setSslConfiguration(ssl);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            request.setTransferTimeout(15000);
        }
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    QList<QSslCertificate> m_extra;
};

} // namespace

ViewerNetworkFactory::ViewerNetworkFactory(QString cacheDirectory, qint64 maxCacheBytesPerManager,
                                           QList<QSslCertificate> extraCaCertificates)
    : m_cacheDirectory(std::move(cacheDirectory)), m_maxCacheBytes(maxCacheBytesPerManager),
      m_extraCaCertificates(std::move(extraCaCertificates))
{}

QNetworkAccessManager *ViewerNetworkFactory::create(QObject *parent)
{
    auto *manager = new ViewerNetworkManager(m_extraCaCertificates, parent);
    // Two disk caches must never share a directory.
    const int index = m_created.fetchAndAddOrdered(1);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_cacheDirectory + QStringLiteral("/manager-") + QString::number(index));
    cache->setMaximumCacheSize(m_maxCacheBytes);
    manager->setCache(cache);
    return manager;
}
