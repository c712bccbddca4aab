pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa
import Zefa.Core

// The administrator's extended floating button of the news tab: a plus and "Nueva noticia".
RoundButton {
    id: root

    implicitWidth: leftPadding + contentItem.implicitWidth + rightPadding
    height: 56
    leftPadding: 18
    rightPadding: 22
    radius: 16
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.StrongFocus
    text: "Nueva noticia"
    Material.foreground: "black"
    Accessible.name: text
    function accessiblePressAction() { KeyboardActivation.press(root); }

    background: Rectangle {
        radius: root.radius
        color: ZefaPalette.accent
        opacity: root.down ? 0.85 : (root.hovered ? 0.93 : 1)
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.text
    }

    contentItem: Row {
        spacing: 8

        ZefaIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "add"
            color: "black"
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: "black"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
}
