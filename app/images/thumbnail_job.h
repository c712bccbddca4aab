#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QNetworkReply;

/// One request for a thumbnail. The requester may cancel it from any thread: the work not yet started
/// is skipped and a running download is aborted. The result is handed to `deliver` at most once, from
/// whichever thread finished the work.
struct ThumbnailJob
{
    QUrl url;
    int width = 0;
    std::atomic<bool> cancelled{false};
    std::function<void(const QImage &image, const QString &error)> deliver;

    /// Marks the job cancelled and aborts its download, if one runs. Any thread.
    void cancel();
    /// The download that serves the job, or null once it ended. Only from the loader's thread, which
    /// owns the reply and clears it here before deleting it.
    void setDownload(QNetworkReply *reply);

private:
    QMutex m_mutex;
    QNetworkReply *m_download = nullptr;
};
