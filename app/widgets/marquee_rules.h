#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The timing and the arithmetic of the two marquee texts (AutoMarqueeText.qml, LoopMarqueeText.qml).
///
/// AutoMarqueeText sweeps an overflowing line to its end and back: pause, sweep, pause, sweep back.
/// Its view runs one linear clock over the whole cycle and places the line with `autoOffset`.
/// LoopMarqueeText runs two copies of a line like a ticker, moving a fixed step on every tick and
/// wrapping back by half of the scrollable extent. Both views take their time from Qt Quick's
/// animation clock, so they stop with the window's rendering and tests can drive them.
class MarqueeRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int autoPause READ autoPause CONSTANT)
    Q_PROPERTY(int autoSweepDuration READ autoSweepDuration CONSTANT)
    Q_PROPERTY(int loopTickInterval READ loopTickInterval CONSTANT)

public:
    using QObject::QObject;

    static constexpr int autoPauseMs = 900;
    static constexpr int autoSweepMs = 2200;
    /// Overflows up to this many logical pixels are left still (both views).
    static constexpr qreal minimumOverflow = 8.0;
    /// A line this much wider than its room, or less, is shown plain and clipped (loop view).
    static constexpr qreal loopFitTolerance = 2.0;
    static constexpr int loopTickMs = 16;
    /// The step per tick is the velocity times this factor (seconds per tick, nominally).
    static constexpr qreal loopStepFactor = 0.016;

    [[nodiscard]] static int autoPause() { return autoPauseMs; }
    [[nodiscard]] static int autoSweepDuration() { return autoSweepMs; }
    [[nodiscard]] static int loopTickInterval() { return loopTickMs; }

    /// An AutoMarqueeText whose viewport can scroll this far sweeps.
    Q_INVOKABLE bool autoSweeps(qreal maxExtent) const;
    /// The length of one AutoMarqueeText cycle: pause, sweep, pause, sweep back.
    Q_INVOKABLE int autoCycle(int pauseMs, int sweepMs) const;
    /// Where the line stands `elapsedMs` into a cycle: still at 0 during the first pause, easing to
    /// `maxExtent` during the sweep, still there during the second pause, easing back to 0.
    Q_INVOKABLE qreal autoOffset(qreal elapsedMs, int pauseMs, int sweepMs, qreal maxExtent) const;
    /// The standard ease-in-out curve, cubic Bézier (0.42, 0, 0.58, 1), at `progress` in [0, 1].
    [[nodiscard]] static qreal standardEase(qreal progress);
    /// The line a LoopMarqueeText shows and measures: the text without surrounding white space.
    Q_INVOKABLE QString loopText(const QString &text) const;
    /// Whether a LoopMarqueeText shows two running copies instead of the plain, clipped line.
    Q_INVOKABLE bool loopShowsCopies(qreal textWidth, qreal availableWidth) const;
    /// Whether a LoopMarqueeText with this scrollable extent starts its ticker.
    Q_INVOKABLE bool loopRuns(qreal maxExtent) const;
    /// The distance moved on every tick.
    Q_INVOKABLE qreal loopStep(qreal velocity) const;
    /// The offset after one tick; the same offset when there is nothing to wrap around.
    Q_INVOKABLE qreal loopNextOffset(qreal offset, qreal step, qreal maxExtent) const;
};
