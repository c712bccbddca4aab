pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// A photo thumbnail filling its tile: decoded at `cacheWidth` physical pixels by the thumbnail pipeline
// (which keeps that copy in its disk and memory caches), no fade-in, a faint placeholder while it loads
// and a broken-image area when it cannot be shown.
Item {
    id: root

    required property string url
    property int fit: Image.PreserveAspectCrop
    required property int cacheWidth

    readonly property int status: image.status

    Image {
        id: image

        anchors.fill: parent
        // Only http and https addresses reach the provider; anything else fails at once.
        source: root.url !== "" ? "image://thumbs/" + encodeURIComponent(root.url) : ""
        sourceSize.width: root.cacheWidth
        fillMode: root.fit
        asynchronous: true
        cache: true
        smooth: true
        Accessible.ignored: true
    }

    Rectangle {
        anchors.fill: parent
        visible: image.status === Image.Loading
        color: Qt.rgba(1, 1, 1, 0.03)
    }

    Rectangle {
        anchors.fill: parent
        visible: image.status === Image.Error || image.status === Image.Null
        color: Qt.rgba(0, 0, 0, 0.12)

        ZefaIcon {
            anchors.centerIn: parent
            glyph: "broken_image"
            color: ZefaPalette.muted
        }
    }
}
