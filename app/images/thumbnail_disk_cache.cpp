/*
 * Keeps each thumbnail as a file and tracks sizes and last uses in an in-memory index, with one
 * mutex guarding index and running total. The first read, write or size query fills the index from
 * the directory. Reads refresh an entry's last use, writes replace the file and its entry, and
 * exceeding the limit removes the oldest files. The methods ending in "Locked" rely on their
 * caller holding the mutex, which they do not take themselves.
 */
#include "thumbnail_disk_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

ThumbnailDiskCache::ThumbnailDiskCache(QString directory, qint64 maxBytes)
    : m_directory(std::move(directory)), m_maxBytes(maxBytes)
{}

// Hashing turns a key of any length, with characters such as "/", into a fixed 40 hex digits that
// are valid in a file name.
QString ThumbnailDiskCache::fileNameFor(const QString &key) const
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".thumb");
}

void ThumbnailDiskCache::loadIndexLocked()
{
    if (m_indexed) {
        return;
    }
    // Set whatever the scan finds, so an empty or unreadable directory is not scanned again on
    // each call.
    m_indexed = true;
    QDir().mkpath(m_directory);
    const QFileInfoList files =
        QDir(m_directory).entryInfoList(QStringList{QStringLiteral("*.thumb")}, QDir::Files);
    for (const QFileInfo &info : files) {
        m_entries.insert(info.fileName(), Entry{info.size(), info.lastModified()});
        m_total += info.size();
    }
    // Files left by an earlier run may already exceed the limit, for example after it was lowered.
    evictLocked();
}

std::optional<QByteArray> ThumbnailDiskCache::read(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    loadIndexLocked();
    const QString name = fileNameFor(key);
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        return std::nullopt;
    }
    QFile file(m_directory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadWrite)) {
        m_total -= it->size;
        m_entries.erase(it);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // The modification time doubles as the last use, so the order survives a restart.
    it->lastUse = QDateTime::currentDateTimeUtc();
    file.setFileTime(it->lastUse, QFileDevice::FileModificationTime);
    return bytes;
}

void ThumbnailDiskCache::write(const QString &key, const QByteArray &bytes)
{
    // A picture larger than the whole limit would push out every other file and still not fit.
    if (bytes.isEmpty() || bytes.size() > m_maxBytes) {
        return;
    }
    const QMutexLocker lock(&m_mutex);
    loadIndexLocked();
    const QString name = fileNameFor(key);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file and its index entry in step.
    QSaveFile file(m_directory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return;
    }
    if (const auto old = m_entries.constFind(name); old != m_entries.cend()) {
        m_total -= old->size;
    }
    m_entries.insert(name, Entry{bytes.size(), QDateTime::currentDateTimeUtc()});
    m_total += bytes.size();
    evictLocked();
}

qint64 ThumbnailDiskCache::totalBytes()
{
    const QMutexLocker lock(&m_mutex);
    loadIndexLocked();
    return m_total;
}

void ThumbnailDiskCache::evictLocked()
{
    if (m_total <= m_maxBytes) {
        return;
    }
    std::vector<std::pair<QDateTime, QString>> byAge;
    byAge.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        byAge.emplace_back(it->lastUse, it.key());
    }
    std::sort(byAge.begin(), byAge.end());
    // Leave some room so that a full cache does not evict on every write.
    const qint64 target = m_maxBytes - m_maxBytes / 10;
    // Oldest first: pairs compare by date, then by name. With a limit of 1000 bytes, a total of
    // 1050 shrinks until it is 900 or less.
    for (const auto &[lastUse, name] : byAge) {
        if (m_total <= target) {
            break;
        }
        QFile::remove(m_directory + QLatin1Char('/') + name);
        m_total -= m_entries.value(name).size;
        m_entries.remove(name);
    }
}
