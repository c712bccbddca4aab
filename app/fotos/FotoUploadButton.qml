pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa
import Zefa.Core

// The administrator's floating photo upload button: a gold circle with a camera-plus icon; while `busy`
// a small black progress indicator instead, and it cannot be pressed.
RoundButton {
    id: root

    property bool busy: false

    objectName: "fotoUploadButton"
    width: 56
    height: 56
    radius: 28
    padding: 16
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    enabled: !busy
    focusPolicy: Qt.StrongFocus
    text: "Subir foto"
    display: AbstractButton.IconOnly
    ToolTip.text: text
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 600
    Accessible.name: text
    function accessiblePressAction() { KeyboardActivation.press(root); }

    background: Rectangle {
        radius: root.radius
        color: ZefaPalette.accent
        opacity: root.down ? 0.85 : (root.hovered ? 0.93 : 1)
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.text
    }

    contentItem: Item {
        ZefaIcon {
            anchors.centerIn: parent
            glyph: "add_a_photo"
            color: "black"
            visible: !root.busy
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 24
        padding: 0
        visible: root.busy
        running: visible
        Material.accent: "black"
    }
}
