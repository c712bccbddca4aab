/*
 * Serves a thumbnail from the nearest source: the memory cache on the caller's thread, the disk
 * cache on a worker, then the network on the loader's own thread, with the decoding back on a
 * worker. The shared job passes from stage to stage, and the checks between them drop a cancelled
 * one without delivering. Pictures read from disk enter the memory cache; downloaded ones enter
 * both caches.
 */
#include "thumbnail_loader.h"

#include "api/no_cookie_jar.h"
#include "api/origin_redirects.h"
#include "api/tls_trust.h"
#include "download_bound.h"
#include "image_decoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>

ThumbnailLoader::ThumbnailLoader(ThumbnailSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)),
      m_disk(m_settings.cacheDirectory, m_settings.maxDiskBytes), m_memory(m_settings.maxMemoryBytes),
      m_network(new QNetworkAccessManager(this))
{
    NoCookieJar::installOn(*m_network);
    // Half the ideal thread count but at least two: 8 gives 4, while 1 would give 0 and is raised
    // to 2.
    m_workers.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Tasks hold a bare `this`, so those still queued are dropped and the running ones awaited
    // before the members go.
    m_workers.clear();
    m_workers.waitForDone();
}

void ThumbnailLoader::waitForWorkers()
{
    m_workers.waitForDone();
}

// The same photo at two widths has two entries, the key ending in "#360" for width 360. Call it
// only after `load` has settled the width, or lookups and inserts would use different keys.
QString ThumbnailLoader::keyFor(const ThumbnailJob &job)
{
    return job.url.toString(QUrl::FullyEncoded) + QLatin1Char('#') + QString::number(job.width);
}

void ThumbnailLoader::finish(const std::shared_ptr<ThumbnailJob> &job, const QImage &image,
                             const QString &error)
{
    if (job->deliver) {
        job->deliver(image, error);
    }
}

void ThumbnailLoader::load(const std::shared_ptr<ThumbnailJob> &job)
{
    if (!ImageDecoding::isWebUrl(job->url)) {
        finish(job, {}, QStringLiteral("Solo se cargan imágenes desde direcciones http o https"));
        return;
    }
    // Written before the job reaches a worker, so the later stages can read the width without a
    // lock.
    job->width = ImageDecoding::thumbnailWidthFor(job->width);
    if (const auto image = m_memory.find(keyFor(*job))) {
        finish(job, *image, {});
        return;
    }
    m_workers.start([this, job] { loadFromDiskOrNetwork(job); });
}

void ThumbnailLoader::loadFromDiskOrNetwork(const std::shared_ptr<ThumbnailJob> &job)
{
    if (job->cancelled) {
        return;
    }
    const QString key = keyFor(*job);
    if (const auto bytes = m_disk.read(key)) {
        const ImageDecoding::Result decoded = ImageDecoding::decodeAtWidth(*bytes, job->width);
        // A cached file that no longer decodes counts as a miss: the download that follows writes
        // a new one under the same key.
        if (decoded.error.isEmpty()) {
            m_memory.insert(key, decoded.image);
            finish(job, decoded.image, {});
            return;
        }
    }
    // The network manager belongs to the loader's thread, so a worker must not start the request
    // itself.
    QMetaObject::invokeMethod(
        this, [this, job] { fetch(job); }, Qt::QueuedConnection);
}

void ThumbnailLoader::fetch(const std::shared_ptr<ThumbnailJob> &job)
{
    if (job->cancelled) {
        return;
    }
    if (!m_tls) {
        m_tls = TlsTrust::configuration(m_settings.extraCaCertificates);
    }
    QNetworkRequest request(job->url);
    request.setSslConfiguration(*m_tls);
    request.setTransferTimeout(int(m_settings.timeout.count()));
    // Only the decoded copy is worth keeping; the full download is not cached.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A photo is taken only from the server its address names; a redirect elsewhere shows as broken.
    OriginRedirects::askBeforeFollowing(request);
    QNetworkReply *reply = m_network->get(request);
    OriginRedirects::keepToOrigin(reply, reply);
    DownloadBound::keepUnder(reply, m_settings.maxDownloadBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, job] { onFetched(reply, job); });
    // Published before the flag is read again, whereas `cancel` sets the flag before looking for
    // the download. Whichever runs first, at least one side aborts.
    job->setDownload(reply);
    // A cancel that came in since the check above found no download to abort.
    if (job->cancelled) {
        reply->abort();
    }
}

void ThumbnailLoader::onFetched(QNetworkReply *reply, const std::shared_ptr<ThumbnailJob> &job)
{
    job->setDownload(nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a plain 200 goes on to decoding; a 204 without a network error is delivered as "HTTP
    // 204".
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        finish(job, {},
               reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                        : QStringLiteral("HTTP %1").arg(status));
        return;
    }
    const QByteArray bytes = reply->readAll();
    if (job->cancelled) {
        return;
    }
    m_workers.start([this, bytes, job] { decodeDownloaded(bytes, job); });
}

void ThumbnailLoader::decodeDownloaded(const QByteArray &bytes, const std::shared_ptr<ThumbnailJob> &job)
{
    const ImageDecoding::Result decoded = ImageDecoding::decodeAtWidth(bytes, job->width);
    if (!decoded.error.isEmpty()) {
        finish(job, {}, decoded.error);
        return;
    }
    // Delivered before the encoding and the disk write, so that the view does not wait for them.
    finish(job, decoded.image, {});
    const QString key = keyFor(*job);
    m_memory.insert(key, decoded.image);
    m_disk.write(key, ImageDecoding::encodeForCache(decoded.image));
}
