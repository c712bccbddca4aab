pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The viewer's image area: a box the size of the page, transformed by the zoom controller's matrix,
// holding the fitted image (recreated on "Reintentar"); gestures update the same matrix.
Item {
    id: root

    required property OrquideaFotoViewerScreenState screenState

    objectName: "viewerImage"
    clip: true
    focus: true

    // The keyboard does what the gestures do: + and - zoom around the centre, 0 fits, arrows pan.
    Keys.onPressed: event => {
        const step = 60;
        switch (event.key) {
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            zoom.zoomBy(1.25, width / 2, height / 2);
            break;
        case Qt.Key_Minus:
            zoom.zoomBy(0.8, width / 2, height / 2);
            break;
        case Qt.Key_0:
            zoom.reset();
            break;
        case Qt.Key_Left:
            zoom.panBy(step, 0);
            break;
        case Qt.Key_Right:
            zoom.panBy(-step, 0);
            break;
        case Qt.Key_Up:
            zoom.panBy(0, step);
            break;
        case Qt.Key_Down:
            zoom.panBy(0, -step);
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    ZoomPanController {
        id: zoom

        viewportWidth: root.width
        viewportHeight: root.height
    }

    Item {
        id: box

        width: root.width
        height: root.height
        transform: Matrix4x4 {
            matrix: zoom.matrix
        }

        // The image view's identity: address, "#", retries. A new key builds a new view.
        Repeater {
            id: view

            readonly property Image item: count > 0 ? itemAt(0) as Image : null

            model: [root.screenState.imageKey]

            // Shown whole and centred, at the largest size that fits the box. The photo is decoded at
            // its own size, or shrunk to fit decodeBox: Qt 6.4 decodes a PreserveAspectFit image
            // enlarged until it covers its sourceSize (an 800×600 photo became 5461×4096), while a
            // stretched one is only ever shrunk; this item has the photo's proportions, so stretching
            // it distorts nothing. The decoder's pixel limit applies as well.
            Image {
                readonly property size fitted: root.screenState.fittedSize(
                    Qt.size(implicitWidth, implicitHeight), Qt.size(box.width, box.height))

                objectName: "viewerPhoto"
                anchors.centerIn: parent
                width: fitted.width
                height: fitted.height
                source: root.screenState.imageSource
                fillMode: Image.Stretch
                asynchronous: true
                cache: false
                sourceSize: root.screenState.decodeBox
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: view.item?.status === Image.Loading
        running: visible
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: view.item !== null && (view.item.status === Image.Error || view.item.status === Image.Null)

        ZefaIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "broken_image"
            size: 42
            color: "white"
        }

        ZefaTextButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Reintentar"
            flat: true
            Accessible.name: text
            onClicked: root.screenState.retryImage()

            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, parent.visualFocus ? 0.8 : 0.4)
            }
        }
    }

    Timer {
        id: singleTap

        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: root.screenState.toggleChrome()
    }

    TapHandler {
        onSingleTapped: singleTap.restart()
        onDoubleTapped: eventPoint => {
            singleTap.stop();
            zoom.recordDoubleTapDown(eventPoint.position.x, eventPoint.position.y);
            zoom.onDoubleTap();
        }
    }

    PinchHandler {
        property real lastScale: 1

        target: null
        onActiveChanged: lastScale = 1
        onActiveScaleChanged: {
            zoom.zoomBy(activeScale / lastScale, centroid.position.x, centroid.position.y);
            lastScale = activeScale;
        }
    }

    DragHandler {
        property vector2d last: Qt.vector2d(0, 0)

        target: null
        onActiveChanged: last = Qt.vector2d(0, 0)
        onTranslationChanged: {
            zoom.panBy(translation.x - last.x, translation.y - last.y);
            last = translation;
        }
    }

    WheelHandler {
        target: null
        onWheel: event => zoom.zoomBy(Math.pow(1.0015, event.angleDelta.y), event.x, event.y)
    }
}
