/*
 * Ties a job, which may finish on a worker thread, to the response held by the image engine. The
 * job's callback reaches the response through a shared link whose mutex the destructor also takes,
 * so a delivery either completes first or finds null. A result and a cancel both end in the same
 * single queued announcement.
 */
#include "thumbnail_response.h"

#include <QQuickTextureFactory>

std::shared_ptr<ThumbnailJob> ThumbnailResponse::makeJob(const QUrl &url, int width)
{
    auto job = std::make_shared<ThumbnailJob>();
    job->url = url;
    job->width = width;
    return job;
}

ThumbnailResponse::ThumbnailResponse(std::shared_ptr<ThumbnailJob> job)
    : m_job(std::move(job)), m_link(std::make_shared<Link>())
{
    m_link->response = this;
    // Captures the link rather than the response, since the job may outlive it. Capturing the job
    // as well would make a cycle that never frees it.
    m_job->deliver = [link = m_link](const QImage &image, const QString &error) {
        const QMutexLocker lock(&link->mutex);
        if (link->response != nullptr) {
            link->response->setResult(image, error);
        }
    };
}

ThumbnailResponse::~ThumbnailResponse()
{
    m_job->cancel();
    // Waits for a delivery in progress on another thread before the members it writes to are
    // destroyed.
    const QMutexLocker lock(&m_link->mutex);
    m_link->response = nullptr;
}

void ThumbnailResponse::setResult(const QImage &image, const QString &error)
{
    {
        const QMutexLocker lock(&m_mutex);
        m_image = image;
        m_error = error;
    }
    announceOnce();
}

void ThumbnailResponse::announceOnce()
{
    // The exchange returns the earlier value, so when a result and a cancel race, only one sees
    // false and goes on.
    if (m_announced.exchange(true)) {
        return;
    }
    // Queued, so that "finished" never fires before the image engine has connected to it.
    QMetaObject::invokeMethod(this, "announceFinished", Qt::QueuedConnection);
}

void ThumbnailResponse::announceFinished()
{
    Q_EMIT finished();
}

QQuickTextureFactory *ThumbnailResponse::textureFactory() const
{
    const QMutexLocker lock(&m_mutex);
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

QString ThumbnailResponse::errorString() const
{
    const QMutexLocker lock(&m_mutex);
    return m_error;
}

void ThumbnailResponse::cancel()
{
    m_job->cancel();
    {
        const QMutexLocker lock(&m_mutex);
        // A result that arrived before the cancel is kept.
        if (m_image.isNull() && m_error.isEmpty()) {
            m_error = QStringLiteral("Cancelado");
        }
    }
    announceOnce();
}
