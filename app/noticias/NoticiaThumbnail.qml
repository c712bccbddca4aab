pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// A picture filling a box with rounded corners, cropped, through the thumbnail pipeline and its disk
// cache; without a picture, a newspaper placeholder. The corners are covered in `cornerColor` (the
// colour behind the box), which works with every renderer.
Item {
    id: root

    required property string url
    required property bool hasImage
    required property color cornerColor
    property real radius: 14

    Rectangle {
        anchors.fill: parent
        visible: !root.hasImage
        color: Qt.rgba(0.96, 0.77, 0, 0.08)

        ZefaIcon {
            anchors.centerIn: parent
            glyph: "newspaper"
            size: Math.round(root.width * 0.36)
            color: ZefaPalette.accent
            opacity: 0.8
        }
    }

    OrquideaGridImage {
        anchors.fill: parent
        visible: root.hasImage
        url: root.hasImage ? root.url : ""
        cacheWidth: NoticiasLayout.decodeWidth(root.width, Screen.devicePixelRatio)
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: root.radius + 6
        color: "transparent"
        border.width: 6
        border.color: root.cornerColor
    }
}
