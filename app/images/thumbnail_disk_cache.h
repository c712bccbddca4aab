#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

/// A bounded directory of decoded thumbnails, one file per key. When the files together grow beyond
/// the limit the least recently used ones are removed. Safe to use from several threads at once.
class ThumbnailDiskCache
{
public:
    ThumbnailDiskCache(QString directory, qint64 maxBytes);

    [[nodiscard]] std::optional<QByteArray> read(const QString &key);
    void write(const QString &key, const QByteArray &bytes);

    [[nodiscard]] qint64 totalBytes();
    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }
    [[nodiscard]] const QString &directory() const { return m_directory; }

private:
    struct Entry
    {
        qint64 size = 0;
        QDateTime lastUse;
    };

    [[nodiscard]] QString fileNameFor(const QString &key) const;
    void loadIndexLocked();
    void evictLocked();

    QString m_directory;
    qint64 m_maxBytes;
    QMutex m_mutex;
    bool m_indexed = false;
    QHash<QString, Entry> m_entries; // by file name
    qint64 m_total = 0;
};
