#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

/// The decoded thumbnails most recently used, bounded by their size in bytes. Thread-safe.
class ThumbnailMemoryCache
{
public:
    explicit ThumbnailMemoryCache(qint64 maxBytes);

    [[nodiscard]] std::optional<QImage> find(const QString &key);
    void insert(const QString &key, const QImage &image);
    [[nodiscard]] qint64 totalBytes();

private:
    QMutex m_mutex;
    QCache<QString, QImage> m_images; // cost in KiB
};
