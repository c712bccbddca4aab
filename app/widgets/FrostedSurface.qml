pragma ComponentBehavior: Bound
import QtQuick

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
        // The backdrop is blurred from a copy reduced to about five texels per deviation: the result
        // looks the same, and a few taps per pixel cover the kernel.
        readonly property real reduction: Math.max(1, root.sigma / 5)
        readonly property size reducedSize: Qt.size(Math.max(1, Math.ceil(root.width / reduction)),
                                                    Math.max(1, Math.ceil(root.height / reduction)))
        readonly property real deviation: root.sigma / reduction
        readonly property url shader: "qrc:/qt/qml/Zefa/widgets/shaders/frosted_blur.frag.qsb"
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
            textureSize: _private.reducedSize
            sourceRect: {
                if (!_private.blurs)
                    return Qt.rect(0, 0, 0, 0);
                // Re-evaluated when either item moves or resizes.
                void (root.x + root.y + root.width + root.height);
                void (root.backdrop.x + root.backdrop.y + root.backdrop.width + root.backdrop.height);
                return root.mapToItem(root.backdrop, 0, 0, root.width, root.height);
            }
        }

        // The horizontal pass, drawn only into the texture below.
        ShaderEffect {
            id: across

            readonly property var source: captured
            readonly property vector2d texelStep: Qt.vector2d(1 / _private.reducedSize.width, 0)
            readonly property real deviation: _private.deviation
            readonly property vector2d itemSize: Qt.vector2d(width, height)
            readonly property real radius: 0

            anchors.fill: parent
            fragmentShader: _private.shader
        }

        ShaderEffectSource {
            id: acrossTexture

            anchors.fill: parent
            visible: false
            sourceItem: across
            hideSource: true
            textureSize: _private.reducedSize
        }

        // The vertical pass, cut to the rounded outline.
        ShaderEffect {
            readonly property var source: acrossTexture
            readonly property vector2d texelStep: Qt.vector2d(0, 1 / _private.reducedSize.height)
            readonly property real deviation: _private.deviation
            readonly property vector2d itemSize: Qt.vector2d(width, height)
            readonly property real radius: Math.min(root.radius, width / 2, height / 2)

            anchors.fill: parent
            fragmentShader: _private.shader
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
