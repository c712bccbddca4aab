#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

/// The store of last good answers (OfflineStore) as the API client uses it. Every operation runs, in the
/// order asked, on one worker thread of its own: neither the copy written after each successful read
/// (which for the list of every photo is megabytes) nor the look-up of a failed one holds the
/// user-interface thread, which only hands the work over (a few microseconds).
class OfflineAnswers
{
public:
    OfflineAnswers() = delete;

    struct Answer
    {
        /// A list or an object, as the read yielded it.
        QJsonValue value;
        QDateTime savedAt;
    };

    /// Uses the store in `file` (none when empty), bounded to `maxBytes`, from now on. The work queued for
    /// the previous file is finished first, so that two connections never use one file at once.
    static void configure(const QString &file, qint64 maxBytes);
    /// Opens the store now, on its worker, rather than at its first use.
    static void prepare();
    /// Keeps `value` (a list or an object) as the last good answer of `key`.
    static void save(const QString &key, const QJsonValue &value, const QDateTime &savedAt);
    /// The last good answer of `key`, if one is kept (which counts as a use).
    static QCoro::Task<std::optional<Answer>> lookup(QString key);
    /// Waits until the work queued so far has been done (configure, tests).
    static void waitForQueued();
};
