#include "viewer_network_factory.h"

#include "api/no_cookie_jar.h"
#include "api/origin_redirects.h"
#include "api/tls_trust.h"
#include "images/download_bound.h"
#include "images/image_decoding.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

/// A manager that gives every request the client's TLS settings, serves only http and https, keeps
/// and sends no cookies, follows redirects only within a photo's own server and drops a download past
/// the photo size bound.
class ViewerNetworkManager : public QNetworkAccessManager
{
public:
    ViewerNetworkManager(QSslConfiguration tls, qint64 maxDownloadBytes, QObject *parent)
        : QNetworkAccessManager(parent), m_tls(std::move(tls)), m_maxDownloadBytes(maxDownloadBytes)
    {
        NoCookieJar::installOn(*this);
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        const QString scheme = request.url().scheme().toLower();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
            // An address nobody can serve: the view shows its failure state.
            request.setUrl(QUrl(QStringLiteral("unsupported-scheme:")));
        } else {
            request.setSslConfiguration(m_tls);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            request.setTransferTimeout(15000);
            OriginRedirects::askBeforeFollowing(request);
        }
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, data);
        // A photo is taken only from the server its address names, and only up to the size bound.
        OriginRedirects::keepToOrigin(reply, reply);
        DownloadBound::keepUnder(reply, m_maxDownloadBytes);
        return reply;
    }

private:
    const QSslConfiguration m_tls;
    const qint64 m_maxDownloadBytes;
};

} // namespace

ViewerNetworkFactory::ViewerNetworkFactory(QString cacheDirectory, qint64 maxCacheBytesPerManager,
                                           QList<QSslCertificate> extraCaCertificates)
    : m_cacheDirectory(std::move(cacheDirectory)), m_maxCacheBytes(maxCacheBytesPerManager),
      m_extraCaCertificates(std::move(extraCaCertificates))
{}

QNetworkAccessManager *ViewerNetworkFactory::create(QObject *parent)
{
    auto *manager = new ViewerNetworkManager(TlsTrust::configuration(m_extraCaCertificates),
                                             ImageDecoding::maxDownloadBytes, parent);
    // Two disk caches must never share a directory.
    const int index = m_created.fetchAndAddOrdered(1);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_cacheDirectory + QStringLiteral("/manager-") + QString::number(index));
    cache->setMaximumCacheSize(m_maxCacheBytes);
    manager->setCache(cache);
    return manager;
}
