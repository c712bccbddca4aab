pragma ComponentBehavior: Bound
import QtQuick

// A gold glow around the rectangle this item covers, drawn from one of the images made at build time
// (widgets/glows/make_glow_images.cpp): `image` names it, `outset` is how far it reaches beyond the
// rectangle on each side. The image's middle row and column stretch; its borders are drawn unscaled.
Item {
    id: root

    required property string image
    required property real outset

    Accessible.ignored: true

    BorderImage {
        // On a high-density screen the borders are read in the screen's pixels: the picture comes scaled
        // to the screen and its borders are given in logical pixels.
        readonly property real density: Screen.devicePixelRatio

        anchors.fill: parent
        anchors.margins: -root.outset
        source: "image://assets/glows/" + root.image + "@" + density
        border.left: Math.floor(sourceSize.width / 2 / density)
        border.right: Math.floor(sourceSize.width / 2 / density)
        border.top: Math.floor(sourceSize.height / 2 / density)
        border.bottom: Math.floor(sourceSize.height / 2 / density)
    }
}
