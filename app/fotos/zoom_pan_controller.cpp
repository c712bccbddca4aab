/*
 * Gestures and the double-tap animation both end in setMatrix, which signals only real changes.
 * Zooming and panning stop a running animation, read the matrix as it stands and pass the new
 * scale and translation through clamped. A double tap needs its position recorded first; it then
 * interpolates from the current matrix to a target computed once at the start.
 */
#include "zoom_pan_controller.h"

#include <algorithm>
#include <cmath>

namespace {

QMatrix4x4 scaleTranslate(double scale, double tx, double ty)
{
    QMatrix4x4 matrix;
    matrix.translate(float(tx), float(ty));
    matrix.scale(float(scale), float(scale), 1.0f);
    return matrix;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

ZoomPanController::ZoomPanController(QObject *parent) : QObject(parent)
{
    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(easeOut());
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // The matrices only ever hold a uniform scale and a translation: interpolate those.
        const double scale = lerp(scaleOf(m_animationFrom), scaleOf(m_animationTo), t);
        const double tx = lerp(m_animationFrom(0, 3), m_animationTo(0, 3), t);
        const double ty = lerp(m_animationFrom(1, 3), m_animationTo(1, 3), t);
        setMatrix(scaleTranslate(scale, tx, ty));
    });
    // The animating property is derived from the animation's state, so its notification is tied to
    // state changes.
    connect(&m_animation, &QVariantAnimation::stateChanged, this, &ZoomPanController::animatingChanged);
}

QEasingCurve ZoomPanController::easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void ZoomPanController::setViewportWidth(double width)
{
    // qFuzzyCompare is unreliable when one side is zero, the initial size; adding 1 to both sides
    // avoids that.
    if (!qFuzzyCompare(width + 1, m_viewport.width() + 1)) {
        m_viewport.setWidth(width);
        Q_EMIT viewportChanged();
    }
}

void ZoomPanController::setViewportHeight(double height)
{
    if (!qFuzzyCompare(height + 1, m_viewport.height() + 1)) {
        m_viewport.setHeight(height);
        Q_EMIT viewportChanged();
    }
}

double ZoomPanController::scaleOf(const QMatrix4x4 &matrix)
{
    // Each hypot is the length of one column, the factor on that axis. The z factor stays 1 here,
    // so the result is never below 1.
    const double sx = std::hypot(matrix(0, 0), matrix(1, 0), matrix(2, 0));
    const double sy = std::hypot(matrix(0, 1), matrix(1, 1), matrix(2, 1));
    const double sz = std::hypot(matrix(0, 2), matrix(1, 2), matrix(2, 2));
    return std::max({sx, sy, sz});
}

double ZoomPanController::currentScale() const
{
    return scaleOf(m_matrix);
}

bool ZoomPanController::animating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void ZoomPanController::setMatrix(const QMatrix4x4 &matrix)
{
    if (matrix != m_matrix) {
        m_matrix = matrix;
        Q_EMIT matrixChanged();
    }
}

QMatrix4x4 ZoomPanController::clamped(double scale, double tx, double ty) const
{
    // The scale is limited first because the translation bounds depend on it: a 400 wide viewport
    // at scale 2 allows tx from -400 to 0, and at scale 1 only 0.
    scale = std::clamp(scale, minScale, maxScale);
    // The image box is the viewport's size: never let its edges come inside the viewport.
    tx = std::clamp(tx, m_viewport.width() * (1 - scale), 0.0);
    ty = std::clamp(ty, m_viewport.height() * (1 - scale), 0.0);
    return scaleTranslate(scale, tx, ty);
}

void ZoomPanController::zoomBy(double factor, double x, double y)
{
    // Written as a negation so that NaN is rejected along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor)) {
        return;
    }
    m_animation.stop();
    const double scale = currentScale();
    const double next = std::clamp(scale * factor, minScale, maxScale);
    // The ratio comes from the limited scale, so the focal point holds at the bounds too. From
    // scale 4 with factor 2, next is 5 and the ratio 1.25; with x = 100 and tx = -300, the new tx
    // is 100 - 400 * 1.25 = -400.
    const double ratio = next / scale;
    const double tx = x - (x - m_matrix(0, 3)) * ratio;
    const double ty = y - (y - m_matrix(1, 3)) * ratio;
    setMatrix(clamped(next, tx, ty));
}

void ZoomPanController::panBy(double dx, double dy)
{
    m_animation.stop();
    setMatrix(clamped(currentScale(), m_matrix(0, 3) + dx, m_matrix(1, 3) + dy));
}

void ZoomPanController::recordDoubleTapDown(double x, double y)
{
    m_doubleTapDown = QPointF(x, y);
}

QMatrix4x4 ZoomPanController::doubleTapTarget(const QMatrix4x4 &current, QPointF point)
{
    if (scaleOf(current) > resetThreshold) {
        return {};
    }
    QMatrix4x4 target;
    // This keeps the tapped point in place from the fitted image: x = 100 lands at 2.6 * 100 - 160
    // = 100. A point inside the viewport also keeps the translation within the bounds of clamped.
    target.translate(float(-(doubleTapScale - 1) * point.x()), float(-(doubleTapScale - 1) * point.y()));
    target.scale(float(doubleTapScale), float(doubleTapScale), 1.0f);
    return target;
}

void ZoomPanController::onDoubleTap()
{
    if (!m_doubleTapDown) {
        return;
    }
    animateMatrix(doubleTapTarget(m_matrix, *m_doubleTapDown));
}

void ZoomPanController::animateMatrix(const QMatrix4x4 &target)
{
    // A tap during an animation starts from the matrix reached so far, without a jump.
    m_animation.stop();
    m_animationFrom = m_matrix;
    m_animationTo = target;
    m_animation.start();
}

void ZoomPanController::reset()
{
    // A running animation would overwrite the identity matrix on its next step.
    m_animation.stop();
    setMatrix(QMatrix4x4());
}
