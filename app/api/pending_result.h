#pragma once

#include "api/friendly_exception.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of the last started load of one value: pending, a value or a failure message. The newest
/// request wins: a result that arrives after a newer load started is dropped. While a reload runs the
/// previous result (value or failure) stays available, so views keep showing it.
class PendingResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen state")
    /// Nothing has been started (or it was cleared).
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    /// A load runs and no earlier result exists: the view shows its progress indicator.
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    /// A load runs (with or without an earlier result on screen).
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] bool idle() const { return !m_busy && !m_hasResult; }
    [[nodiscard]] bool waiting() const { return m_busy && !m_hasResult; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool failed() const { return m_hasResult && m_failed; }
    [[nodiscard]] bool hasValue() const { return m_hasResult && !m_failed; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QJsonValue &value() const { return m_value; }

    /// Follows `task` from now on; whatever an earlier task yields later is ignored.
    template<typename T>
    void follow(QCoro::Task<T> task)
    {
        const quint64 generation = start();
        track(QPointer<PendingResult>(this), generation, toJson(std::move(task)));
    }

    /// Forgets the result and any load in flight.
    void clear();

    /// Completes once no load runs any more; fails with a FriendlyException carrying the error when the
    /// result it settled on is a failure.
    QCoro::Task<> settled();

Q_SIGNALS:
    void changed();

private:
    quint64 start();
    void settle(quint64 generation, const QJsonValue &value, bool failed, const QString &error);
    static QCoro::Task<> track(QPointer<PendingResult> self, quint64 generation,
                               QCoro::Task<QJsonValue> task);

    template<typename T>
    static QCoro::Task<QJsonValue> toJson(QCoro::Task<T> task)
    {
        co_return QJsonValue(co_await std::move(task));
    }

    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_hasResult = false;
    bool m_failed = false;
    QJsonValue m_value;
    QString m_error;
};
