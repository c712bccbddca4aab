#pragma once

#include <QEasingCurve>
#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// Zoom and pan of the photo viewer's image area, kept as one 4×4 matrix (a uniform scale and a
/// translation). Pinch and wheel zoom between 1.0 (the fitted image) and 5.0 around a focal point;
/// panning never uncovers the area beyond the image box; a double tap animates to 2.6× around the
/// tapped point, or back to the fitted image when the view is zoomed beyond 1.05.
class ZoomPanController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double viewportWidth READ viewportWidth WRITE setViewportWidth NOTIFY viewportChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(QMatrix4x4 matrix READ matrix NOTIFY matrixChanged)
    Q_PROPERTY(double scale READ currentScale NOTIFY matrixChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    static constexpr double minScale = 1.0;
    static constexpr double maxScale = 5.0;
    static constexpr double doubleTapScale = 2.6;
    static constexpr double resetThreshold = 1.05;
    static constexpr int animationMs = 240;

    explicit ZoomPanController(QObject *parent = nullptr);

    [[nodiscard]] double viewportWidth() const { return m_viewport.width(); }
    [[nodiscard]] double viewportHeight() const { return m_viewport.height(); }
    void setViewportWidth(double width);
    void setViewportHeight(double height);

    [[nodiscard]] const QMatrix4x4 &matrix() const { return m_matrix; }
    /// The largest scale factor on any axis of the current matrix.
    [[nodiscard]] double currentScale() const;
    [[nodiscard]] bool animating() const;

    /// Multiplies the scale by `factor` (kept within 1..5) so that (x, y) stays in place.
    Q_INVOKABLE void zoomBy(double factor, double x, double y);
    /// Moves the image by (dx, dy), as far as its edges allow.
    Q_INVOKABLE void panBy(double dx, double dy);
    /// Remembers where a double tap went down.
    Q_INVOKABLE void recordDoubleTapDown(double x, double y);
    /// Zooms in around the recorded point, or back to the fitted image; animated.
    Q_INVOKABLE void onDoubleTap();
    /// Back to the fitted image at once.
    Q_INVOKABLE void reset();

    /// The matrix a double tap would animate to from `current`, tapped at `point`.
    [[nodiscard]] static QMatrix4x4 doubleTapTarget(const QMatrix4x4 &current, QPointF point);
    /// The largest scale factor on any axis of `matrix`.
    [[nodiscard]] static double scaleOf(const QMatrix4x4 &matrix);
    /// The ease-out curve of the double-tap animation (cubic 0, 0, 0.58, 1).
    [[nodiscard]] static QEasingCurve easeOut();

Q_SIGNALS:
    void viewportChanged();
    void matrixChanged();
    void animatingChanged();

private:
    void setMatrix(const QMatrix4x4 &matrix);
    void animateMatrix(const QMatrix4x4 &target);
    [[nodiscard]] QMatrix4x4 clamped(double scale, double tx, double ty) const;

    QSizeF m_viewport;
    QMatrix4x4 m_matrix;
    std::optional<QPointF> m_doubleTapDown;
    QVariantAnimation m_animation;
    QMatrix4x4 m_animationFrom;
    QMatrix4x4 m_animationTo;
};
