#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

/// The last good answer of each public read, kept on disk for the times the server cannot be reached: a
/// SQLite table with one row per key holding the answer's JSON text, when it was saved and when it was
/// last used. The contents are bounded: past the bound the least recently used rows go first. A file that
/// is not a sound store (truncated, overwritten, of another layout) is dropped and started afresh, at
/// opening or as soon as an operation finds it damaged. Not thread-safe: one thread uses it at a time.
class OfflineStore
{
public:
    static constexpr qint64 defaultMaxBytes = 100LL * 1024 * 1024;

    struct Saved
    {
        QByteArray json;
        qint64 savedAtMs = 0;
    };

    /// Opens `file`, or drops it and starts an empty store there when it is damaged. Nothing only when
    /// not even a fresh file can be made (or another program holds the file locked).
    [[nodiscard]] static std::unique_ptr<OfflineStore> open(const QString &file,
                                                            qint64 maxBytes = defaultMaxBytes);
    ~OfflineStore();

    OfflineStore(const OfflineStore &) = delete;
    OfflineStore &operator=(const OfflineStore &) = delete;

    /// Keeps `json` as the answer of `key`, then drops the least recently used rows until the contents
    /// fit the bound. An answer larger than the whole bound is not kept, and the older one of its key
    /// goes with it. False when nothing was written.
    bool put(const QString &key, const QByteArray &json, qint64 savedAtMs);
    /// The answer kept for `key`, which counts as a use.
    [[nodiscard]] std::optional<Saved> take(const QString &key);
    /// The size the bound is measured on: every row's key and JSON text, in bytes.
    [[nodiscard]] qint64 contentBytes() const { return m_contentBytes; }
    /// Whether opening found a damaged file and started afresh.
    [[nodiscard]] bool wasRebuilt() const { return m_rebuilt; }

private:
    OfflineStore(QString file, qint64 maxBytes);
    /// Opens the file as it is; false (with the SQLite result in `result`) when it is not usable.
    bool connect(int &result);
    void disconnect();
    /// Drops a damaged file and opens an empty one in its place.
    bool rebuild();
    bool prepareStatements();
    bool loadTotals();
    bool evict(const QString &keep);
    /// After an operation failed with `result`: a damaged file is rebuilt.
    void recover(int result);

    QString m_file;
    qint64 m_maxBytes;
    qint64 m_contentBytes = 0;
    qint64 m_lastUse = 0;
    bool m_rebuilt = false;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_touch = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_oldest = nullptr;
};
