pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects

// A frosted pane: what `backdrop` shows behind this item is blurred (Gaussian, `sigma`), then covered
// with `tint` and outlined. `backdrop` must not contain this item. With the software renderer (no
// shader effects) only the tint and the outline are drawn.
Item {
    id: root

    property Item backdrop: null
    property real sigma: 20
    property color tint: "transparent"
    property real radius: 0
    property color borderColor: "transparent"
    property real borderWidth: 0
    // Only the bottom edge is outlined (app bars), instead of the whole outline.
    property bool bottomBorderOnly: false

    QtObject {
        id: _private

        readonly property bool blurs: root.backdrop !== null && root.width > 0 && root.height > 0
                                      && GraphicsInfo.api !== GraphicsInfo.Software
        // About two deviations on each side keeps the kernel's visible part.
        readonly property int samples: Math.min(2 * Math.ceil(2 * root.sigma) + 1, 91)
    }

    Item {
        anchors.fill: parent
        visible: _private.blurs

        ShaderEffectSource {
            id: captured

            anchors.fill: parent
            visible: false
            sourceItem: _private.blurs ? root.backdrop : null
            recursive: false
            sourceRect: {
                if (!_private.blurs)
                    return Qt.rect(0, 0, 0, 0);
                // Re-evaluated when either item moves or resizes.
                void (root.x + root.y + root.width + root.height);
                void (root.backdrop.x + root.backdrop.y + root.backdrop.width + root.backdrop.height);
                return root.mapToItem(root.backdrop, 0, 0, root.width, root.height);
            }
        }

        GaussianBlur {
            id: blurred

            anchors.fill: parent
            visible: root.radius <= 0
            source: _private.blurs ? captured : null
            deviation: root.sigma
            samples: _private.samples
        }

        OpacityMask {
            anchors.fill: parent
            visible: root.radius > 0
            source: _private.blurs ? blurred : null
            maskSource: _private.blurs ? maskShape : null
        }

        Rectangle {
            id: maskShape

            anchors.fill: parent
            radius: root.radius
            visible: false
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.tint
        border.color: root.bottomBorderOnly ? "transparent" : root.borderColor
        border.width: root.bottomBorderOnly ? 0 : root.borderWidth
    }

    Rectangle {
        visible: root.bottomBorderOnly
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.borderWidth
        color: root.borderColor
    }
}
