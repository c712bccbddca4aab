#pragma once

#include "images/image_decoding.h"
#include "images/thumbnail_disk_cache.h"
#include "images/thumbnail_job.h"
#include "images/thumbnail_memory_cache.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

/// Limits and trust settings of the thumbnail pipeline.
struct ThumbnailSettings
{
    QString cacheDirectory;
    qint64 maxDiskBytes = 200LL * 1024 * 1024;
    qint64 maxMemoryBytes = 64LL * 1024 * 1024;
    /// Downloads larger than this are abandoned and shown as broken.
    qint64 maxDownloadBytes = ImageDecoding::maxDownloadBytes;
    std::chrono::milliseconds timeout{15000};
    QList<QSslCertificate> extraCaCertificates;
};

/// Downloads photos over http or https, decodes them off the user-interface thread at the requested
/// width, and keeps the decoded copies in a bounded disk cache and a bounded memory cache.
/// `load` may be called from any thread; the network work runs on the loader's own thread, which keeps
/// and sends no cookies.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailLoader(ThumbnailSettings settings, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    void load(const std::shared_ptr<ThumbnailJob> &job);

    [[nodiscard]] ThumbnailDiskCache &diskCache() { return m_disk; }
    [[nodiscard]] ThumbnailMemoryCache &memoryCache() { return m_memory; }
    /// Waits until no decoding or disk work is left (tests and benchmarks).
    void waitForWorkers();

private:
    [[nodiscard]] static QString keyFor(const ThumbnailJob &job);
    void loadFromDiskOrNetwork(const std::shared_ptr<ThumbnailJob> &job);
    void fetch(const std::shared_ptr<ThumbnailJob> &job);
    void onFetched(QNetworkReply *reply, const std::shared_ptr<ThumbnailJob> &job);
    void decodeDownloaded(const QByteArray &bytes, const std::shared_ptr<ThumbnailJob> &job);
    static void finish(const std::shared_ptr<ThumbnailJob> &job, const QImage &image, const QString &error);

    ThumbnailSettings m_settings;
    /// Built on the first download: a loader that serves everything from its caches never reads the
    /// system's certificate store.
    std::optional<QSslConfiguration> m_tls;
    ThumbnailDiskCache m_disk;
    ThumbnailMemoryCache m_memory;
    QThreadPool m_workers;
    QNetworkAccessManager *m_network = nullptr;
};
