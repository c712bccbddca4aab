/*
 * Drives a ZoomPanController as a viewer would, with double taps, pinches and pans, and reads the
 * resulting matrix and scale. A double tap starts an animation, so those tests wait for it to end
 * before they compare, while zoomBy and panBy are checked straight after the call. The choice
 * between zooming in and resetting is also checked without animation, through the static
 * doubleTapTarget.
 */
#include "fotos/zoom_pan_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

/// Where `point` lands under `matrix`, within float precision of `expected`.
bool staysAt(const QMatrix4x4 &matrix, QPointF point)
{
    // The point is compared with its own image: zooming around a focus must leave that focus where
    // it was.
    const QPointF moved = matrix.map(point);
    return std::abs(moved.x() - point.x()) < 1e-3 && std::abs(moved.y() - point.y()) < 1e-3;
}

} // namespace

class TestZoomPan : public QObject
{
    Q_OBJECT

private:
    // The pan limits depend on the viewport size; the edge test below counts on these 800 by 600.
    static void sized(ZoomPanController &zoom)
    {
        zoom.setViewportWidth(800);
        zoom.setViewportHeight(600);
    }

private Q_SLOTS:
    void doubleTapZoomsAroundTheTappedPointAndBack()
    {
        ZoomPanController zoom;
        sized(zoom);
        zoom.onDoubleTap(); // nothing recorded yet
        QVERIFY(!zoom.animating());

        // onDoubleTap takes no position, so the tap's point has to be recorded before it.
        zoom.recordDoubleTapDown(200, 150);
        zoom.onDoubleTap();
        QVERIFY(zoom.animating());
        QTRY_VERIFY(!zoom.animating());
        QCOMPARE(float(zoom.currentScale()), 2.6f);
        QVERIFY(staysAt(zoom.matrix(), QPointF(200, 150)));

        // At 2.6 the image counts as zoomed, so this tap resets it, without a new point being
        // recorded.
        zoom.onDoubleTap();
        QTRY_VERIFY(!zoom.animating());
        QCOMPARE(zoom.matrix(), QMatrix4x4());
    }

    void thresholdDecidesBetweenZoomAndReset_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("resets");
        QTest::newRow("1.0") << 1.0 << false;
        QTest::newRow("1.04") << 1.04 << false;
        // The threshold itself still zooms in; a reset needs a scale above 1.05.
        QTest::newRow("1.05") << 1.05 << false;
        QTest::newRow("1.06") << 1.06 << true;
        QTest::newRow("5.0") << 5.0 << true;
    }

    void thresholdDecidesBetweenZoomAndReset()
    {
        QFETCH(double, scale);
        QFETCH(bool, resets);
        QMatrix4x4 current;
        current.scale(float(scale), float(scale), 1.0f);
        const QMatrix4x4 target = ZoomPanController::doubleTapTarget(current, QPointF(100, 50));
        QCOMPARE(float(ZoomPanController::scaleOf(target)), resets ? 1.0f : 2.6f);
        if (!resets) {
            // Keeping the tapped point still needs an offset of p - 2.6p = -1.6p, here -160 and
            // -80. The starting scale plays no part, so 1.04 gives the same offset as 1.0.
            QCOMPARE(target(0, 3), float(-1.6 * 100));
            QCOMPARE(target(1, 3), float(-1.6 * 50));
        }
    }

    void pinchToJustAboveOneThenDoubleTapZoomsIn()
    {
        ZoomPanController zoom;
        sized(zoom);
        zoom.zoomBy(1.04, 400, 300);
        QCOMPARE(float(zoom.currentScale()), 1.04f);
        zoom.recordDoubleTapDown(400, 300);
        zoom.onDoubleTap();
        QTRY_VERIFY(!zoom.animating());
        // The target scale is absolute: 2.6, not 1.04 * 2.6.
        QCOMPARE(float(zoom.currentScale()), 2.6f);
    }

    void zoomKeepsTheFocusAndStaysWithinLimits()
    {
        ZoomPanController zoom;
        sized(zoom);
        zoom.zoomBy(2.0, 300, 200);
        QCOMPARE(float(zoom.currentScale()), 2.0f);
        QVERIFY(staysAt(zoom.matrix(), QPointF(300, 200)));
        // 2 * 10 would be 20 and is held at 5; the next call would give 0.05 and is held at 1.
        zoom.zoomBy(10.0, 300, 200);
        QCOMPARE(float(zoom.currentScale()), 5.0f);
        zoom.zoomBy(0.01, 300, 200);
        QCOMPARE(zoom.currentScale(), 1.0);
        QCOMPARE(zoom.matrix(), QMatrix4x4()); // back to the fitted image, no stray offset
    }

    void panStopsAtTheImageEdges()
    {
        ZoomPanController zoom;
        sized(zoom);
        zoom.panBy(50, 50); // fitted: nothing to pan
        QCOMPARE(zoom.matrix(), QMatrix4x4());
        // Zooming around the corner adds no offset, so the image now spans 1600 by 1200 from the
        // origin.
        zoom.zoomBy(2.0, 0, 0);
        zoom.panBy(-10000, -10000);
        // The far edge stops at the viewport's edge: 800 - 1600 = -800 across and 600 - 1200 =
        // -600 down.
        QCOMPARE(zoom.matrix()(0, 3), float(800 * (1 - 2.0)));
        QCOMPARE(zoom.matrix()(1, 3), float(600 * (1 - 2.0)));
        zoom.panBy(10000, 10000);
        QCOMPARE(zoom.matrix()(0, 3), 0.0f);
    }

    void easeOutCurve()
    {
        const QEasingCurve curve = ZoomPanController::easeOut();
        QCOMPARE(curve.valueForProgress(0.0), 0.0);
        QCOMPARE(curve.valueForProgress(1.0), 1.0);
        // A linear curve would give 0.5 at the halfway point.
        QVERIFY(curve.valueForProgress(0.5) > 0.6); // fast start, slow end
    }
};

QTEST_GUILESS_MAIN(TestZoomPan)
#include "tst_zoom_pan.moc"
