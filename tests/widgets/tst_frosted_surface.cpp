// The frosted surfaces and the bottom bar's rounded cut, drawn by the hardware scene graph (OpenGL
// through the virtual display's software rasteriser), as on a desktop: the backdrop of thin black and
// white stripes must come out as an even grey inside the rounded outline and stay untouched outside it.

#include "widgets/zefa_style.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

// Stripes 4 px white, 4 px black, on an opaque backdrop; the pane at (40, 40), 120 × 120, corners of radius 30.
const char *const scene = R"(
import QtQuick
import Zefa

Window {
    width: 200
    height: 200
    visible: true
    color: "black"

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: "black"

        Repeater {
            model: 25

            Rectangle {
                required property int index

                x: index * 8
                width: 4
                height: 200
                color: "white"
            }
        }
    }

    FrostedSurface {
        x: 40
        y: 40
        width: 120
        height: 120
        backdrop: backdrop
        sigma: 20
        radius: 30
    }
}
)";

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

class TstFrostedSurface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZefaStyle::apply(); }

    void blursTheBackdropInsideTheRoundedOutline()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/frosted_scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        // A few frames: the captured backdrop and both passes are ready from the second one on.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        QTRY_VERIFY(swapped.count() >= 1);
        QTest::qWait(100);
        const QImage image = window->grabWindow();
        QVERIFY(!image.isNull());

        // Outside the pane, and in its cut corner, the stripes are as drawn.
        QCOMPARE(grey(image, 10, 100), 255);
        QCOMPARE(grey(image, 14, 100), 0);
        QCOMPARE(grey(image, 42, 42), 255);
        QCOMPARE(grey(image, 45, 42), 0);

        // Inside, away from the edges (where the blur repeats the edge's own stripe), an even grey.
        int lowest = 255;
        int highest = 0;
        for (int x = 80; x < 120; ++x) {
            lowest = std::min(lowest, grey(image, x, 100));
            highest = std::max(highest, grey(image, x, 100));
        }
        for (int y = 45; y < 155; ++y) {
            lowest = std::min(lowest, grey(image, 100, y));
            highest = std::max(highest, grey(image, 100, y));
        }
        QVERIFY2(lowest >= 90 && highest <= 165,
                 qPrintable(QStringLiteral("grey from %1 to %2").arg(lowest).arg(highest)));
    }
};

QTEST_MAIN(TstFrostedSurface)
#include "tst_frosted_surface.moc"
