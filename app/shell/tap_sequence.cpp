/*
 * Classifies presses and releases by their event timestamps, with two timers for what must be
 * reported when no further event arrives. The event filter feeds press, doubleClick, release and
 * cancel. A short tap is not reported at its release but stays pending until a second tap pairs
 * with it, its timer runs out or a later gesture flushes it.
 */
#include "tap_sequence.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

/// Milliseconds from `from` to `to` on the events' clock (negative if the clock went back).
qint64 elapsed(quint64 from, quint64 to)
{
    // Converted before subtracting, because unsigned values would wrap: from 1000 to 990 must give
    // -10, not a huge number.
    return static_cast<qint64>(to) - static_cast<qint64>(from);
}

} // namespace

TapSequence::TapSequence(QObject *parent)
    : QObject(parent), m_doubleTapInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval())
{
    m_longPressTimer.setSingleShot(true);
    m_singleTapTimer.setSingleShot(true);
    connect(&m_longPressTimer, &QTimer::timeout, this, &TapSequence::reportLongPress);
    connect(&m_singleTapTimer, &QTimer::timeout, this, &TapSequence::flushPendingTap);
}

void TapSequence::press(quint64 timestampMs)
{
    // A tap waiting for its pair waits for this press's release to know whether they make a double tap.
    m_singleTapTimer.stop();
    m_pressedAt = timestampMs;
    // With a 400 ms interval and a tap released at 1000, a press at 1300 pairs and one at 1500
    // does not. The pending tap is kept either way until this press is resolved.
    m_pairsWithPendingTap =
        m_pendingTapReleasedAt && elapsed(*m_pendingTapReleasedAt, timestampMs) <= m_doubleTapInterval.count();
    m_longPressReported = false;
    m_longPressTimer.start(m_longPressThreshold);
}

void TapSequence::doubleClick()
{
    // Accepts the platform's verdict even beyond the interval. The press must already be recorded,
    // and without a pending tap there is nothing to pair with.
    if (m_pressedAt && m_pendingTapReleasedAt) {
        m_pairsWithPendingTap = true;
    }
}

void TapSequence::release(quint64 timestampMs)
{
    // The press was cancelled or never seen, so its release means nothing.
    if (!m_pressedAt) {
        return;
    }
    const qint64 held = elapsed(*m_pressedAt, timestampMs);
    m_pressedAt.reset();
    m_longPressTimer.stop();
    if (m_longPressReported) {
        return;
    }
    // Covers a timer that has not fired yet, for instance because the event loop was busy: with a
    // 500 ms threshold, a hold of exactly 500 already counts as long.
    if (held >= m_longPressThreshold.count()) {
        reportLongPress();
        return;
    }
    if (m_pendingTapReleasedAt && m_pairsWithPendingTap) {
        // Both taps are used up here, so a quick third tap starts a new sequence.
        m_pendingTapReleasedAt.reset();
        Q_EMIT doubleTapped();
        return;
    }
    // A tap too far from the one before: that one is a tap of its own.
    flushPendingTap();
    // Recorded only after the flush, which would otherwise report this new tap at once as a single
    // one.
    m_pendingTapReleasedAt = timestampMs;
    m_singleTapTimer.start(m_doubleTapInterval);
}

void TapSequence::cancel()
{
    m_pressedAt.reset();
    m_longPressTimer.stop();
    // An earlier tap outlives the cancelled press. Since press stopped its timer, the wait is
    // started again, or the tap would stay unreported until the next gesture.
    if (m_pendingTapReleasedAt) {
        m_singleTapTimer.start(m_doubleTapInterval);
    }
}

void TapSequence::flushPendingTap()
{
    m_singleTapTimer.stop();
    if (m_pendingTapReleasedAt) {
        // Cleared before emitting, so a slot that calls back into this object cannot report the
        // same tap twice.
        m_pendingTapReleasedAt.reset();
        Q_EMIT tapped();
    }
}

// Reached from the timer or from a late release. The flag keeps the release after a timer report
// silent, and a pending tap is emitted before the long press, in the order the user made them.
void TapSequence::reportLongPress()
{
    m_longPressTimer.stop();
    m_longPressReported = true;
    // A tap waiting for its pair is a tap of its own.
    flushPendingTap();
    Q_EMIT longPressed();
}

void TapSequence::setTarget(QObject *target)
{
    if (m_target == target) {
        return;
    }
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
    }
    Q_EMIT targetChanged();
}

// Returns false on every path, so the target still receives its events.
bool TapSequence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            press(mouse->timestamp());
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton) {
            doubleClick();
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (insideTarget(mouse->position())) {
                release(mouse->timestamp());
            } else {
                cancel();
            }
        }
        break;
    }
    // Another item has taken the mouse grab, so the release may not arrive here.
    case QEvent::UngrabMouse:
        cancel();
        break;
    default:
        break;
    }
    return false;
}

// The right and bottom edges are outside: at width 100, x = 0 is inside and x = 100 is not. Sizes
// are read as properties because the target is a plain QObject; one without them counts as 0 by 0
// and contains no point.
bool TapSequence::insideTarget(const QPointF &position) const
{
    const qreal width = m_target->property("width").toReal();
    const qreal height = m_target->property("height").toReal();
    return position.x() >= 0 && position.y() >= 0 && position.x() < width && position.y() < height;
}
