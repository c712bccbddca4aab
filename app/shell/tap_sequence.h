#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

/// Tells a tap, a double tap and a long press apart on one item, from the timestamps of its presses and
/// releases (the input events' own clock), so that events delivered late, all at once, are read as the
/// user made them.
///
/// - A press held for `longPressThreshold` is a long press: reported when that time has passed while
///   still pressed, or at the release when the timestamps say it was held that long. Its release
///   reports nothing more.
/// - A press that starts within `doubleTapInterval` of the previous tap's release (or that the platform
///   reports as the second press of a double click), and is itself a tap, makes a double tap; the first
///   tap is then not reported on its own.
/// - Any other tap is reported once no second tap can follow: `doubleTapInterval` after its release,
///   or when the next press turns out not to pair with it. No tap is ever lost.
///
/// In QML it watches the left-button presses that reach `target` (an item that accepts them, such as a
/// MouseArea) without taking them; a release outside the target, or a press taken over by another
/// item, is no gesture.
class TapSequence : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The item whose presses are read.
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    static constexpr std::chrono::milliseconds defaultLongPressThreshold{500};

    explicit TapSequence(QObject *parent = nullptr);

    void setDoubleTapInterval(std::chrono::milliseconds interval) { m_doubleTapInterval = interval; }
    void setLongPressThreshold(std::chrono::milliseconds threshold) { m_longPressThreshold = threshold; }
    [[nodiscard]] std::chrono::milliseconds doubleTapInterval() const { return m_doubleTapInterval; }
    [[nodiscard]] std::chrono::milliseconds longPressThreshold() const { return m_longPressThreshold; }
    [[nodiscard]] QObject *target() const { return m_target; }
    void setTarget(QObject *target);

    /// A press, at `timestampMs` on the input events' clock.
    void press(quint64 timestampMs);
    /// The platform reports the press as the second of a double click.
    void doubleClick();
    /// The release of that press, inside the item.
    void release(quint64 timestampMs);
    /// The press ended without a release inside the item (moved out, grab taken): it is no gesture.
    void cancel();

Q_SIGNALS:
    void tapped();
    void doubleTapped();
    void longPressed();
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool insideTarget(const QPointF &position) const;

    void flushPendingTap();
    void reportLongPress();

    std::chrono::milliseconds m_doubleTapInterval;
    std::chrono::milliseconds m_longPressThreshold = defaultLongPressThreshold;
    std::optional<quint64> m_pressedAt;
    bool m_longPressReported = false;
    /// The current press makes a double tap with the pending tap if it is itself a tap.
    bool m_pairsWithPendingTap = false;
    /// The release of a tap not reported yet (it may still become the first half of a double tap).
    std::optional<quint64> m_pendingTapReleasedAt;
    QPointer<QObject> m_target;
    QTimer m_longPressTimer;
    QTimer m_singleTapTimer;
};
