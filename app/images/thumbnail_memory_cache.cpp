/*
 * Holds decoded images in a QCache behind one mutex, which lookups need too because they change
 * the order of use.
 */
#include "thumbnail_memory_cache.h"

#include <algorithm>

namespace {
// In whole KiB, at least 1 so that no image is free: 360 by 240 pixels at 4 bytes are 345600
// bytes, cost 337.
qsizetype costOf(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}
} // namespace

ThumbnailMemoryCache::ThumbnailMemoryCache(qint64 maxBytes) : m_images(std::max<qint64>(1, maxBytes / 1024))
{}

std::optional<QImage> ThumbnailMemoryCache::find(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_images.object(key)) {
        return *image;
    }
    return std::nullopt;
}

void ThumbnailMemoryCache::insert(const QString &key, const QImage &image)
{
    const QMutexLocker lock(&m_mutex);
    m_images.insert(key, new QImage(image), costOf(image));
}

qint64 ThumbnailMemoryCache::totalBytes()
{
    const QMutexLocker lock(&m_mutex);
    return qint64(m_images.totalCost()) * 1024;
}
