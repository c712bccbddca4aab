#include "thumbnail_job.h"

#include <QNetworkReply>

void ThumbnailJob::cancel()
{
    cancelled = true;
    const QMutexLocker lock(&m_mutex);
    if (m_download != nullptr) {
        // The reply lives on the loader's thread: abort it there. Should it be deleted first, the
        // call is dropped with it.
        QMetaObject::invokeMethod(m_download, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

void ThumbnailJob::setDownload(QNetworkReply *reply)
{
    const QMutexLocker lock(&m_mutex);
    m_download = reply;
}
