import QtQuick
import QtQuick.Controls
import Zefa.Core

// What a drop target shows while files are dragged over it: a gold frame and "Suelta las fotos para
// subirlas".
Rectangle {
    id: root

    property bool shown: false

    visible: shown
    radius: 18
    color: Qt.rgba(0, 0, 0, 0.45)
    border.color: ZefaPalette.accent
    border.width: 2

    Label {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        text: "Suelta las fotos para subirlas"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ZefaPalette.accent
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
}
