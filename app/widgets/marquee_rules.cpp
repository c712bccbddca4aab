/*
 * Computes marquee positions from the arguments alone, keeping no state between calls, so the
 * views hold the clock and the current offset. The sweep is a function of elapsed time, while the
 * loop advances from its previous offset.
 */
#include "marquee_rules.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

bool MarqueeRules::autoSweeps(qreal maxExtent) const
{
    return maxExtent > minimumOverflow;
}

int MarqueeRules::autoCycle(int pauseMs, int sweepMs) const
{
    return 2 * (pauseMs + sweepMs);
}

qreal MarqueeRules::autoOffset(qreal elapsedMs, int pauseMs, int sweepMs, qreal maxExtent) const
{
    const qreal cycle = autoCycle(pauseMs, sweepMs);
    if (cycle <= 0) {
        return 0;
    }
    qreal t = std::fmod(elapsedMs, cycle);
    // std::fmod keeps the sign of the elapsed time, so a negative remainder is moved into the
    // cycle. With pauses of 900 and sweeps of 2200 the cycle is 6200, and -200 becomes 6000, near
    // the end of the sweep back.
    if (t < 0) {
        t += cycle;
    }
    const auto sweep = [&](qreal start) {
        return sweepMs > 0 ? std::clamp((t - start) / sweepMs, 0.0, 1.0) : 1.0;
    };
    if (t < pauseMs) {
        return 0;
    }
    if (t < pauseMs + sweepMs) {
        return maxExtent * standardEase(sweep(pauseMs));
    }
    if (t < 2 * pauseMs + sweepMs) {
        return maxExtent;
    }
    return maxExtent * (1 - standardEase(sweep(2 * pauseMs + sweepMs)));
}

qreal MarqueeRules::standardEase(qreal progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return bezier;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

QString MarqueeRules::loopText(const QString &text) const
{
    return text.trimmed();
}

bool MarqueeRules::loopShowsCopies(qreal textWidth, qreal availableWidth) const
{
    // An unbounded room (infinite or not a number) never overflows.
    return std::isfinite(availableWidth) && textWidth > availableWidth + loopFitTolerance;
}

bool MarqueeRules::loopRuns(qreal maxExtent) const
{
    return maxExtent > minimumOverflow;
}

qreal MarqueeRules::loopStep(qreal velocity) const
{
    return velocity * loopStepFactor;
}

qreal MarqueeRules::loopNextOffset(qreal offset, qreal step, qreal maxExtent) const
{
    const qreal half = maxExtent / 2;
    if (half <= 0) {
        return offset;
    }
    qreal next = offset + step;
    // Half the extent is one copy's distance, so the jump is unseen, and subtracting keeps the
    // overshoot: extent 400, offset 199 and step 3 give 202, then 2.
    if (next >= half) {
        next -= half;
    }
    return next;
}
