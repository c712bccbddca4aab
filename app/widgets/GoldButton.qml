pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// The filled accent button: gold with black text (16, semi-bold, as written: the Material style would
// put it in capitals), rounded 16, 50 high. While `busy` it shows a small black progress circle instead
// of its text and cannot be pressed.
Button {
    id: root

    property bool busy: false
    property color fillColor: ZefaPalette.accent
    property color labelColor: "black"

    implicitHeight: 50
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    leftPadding: 20
    rightPadding: 20
    enabled: !busy
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 16
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase
    Accessible.name: text
    function accessiblePressAction() { KeyboardActivation.press(root); }

    background: Rectangle {
        radius: 16
        color: root.enabled || root.busy ? root.fillColor : Qt.rgba(1, 1, 1, 0.12)
        opacity: root.down ? 0.85 : (root.hovered ? 0.93 : 1)
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.text
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Label {
            id: label

            anchors.centerIn: parent
            visible: !root.busy
            text: root.text
            textFormat: Text.PlainText
            color: root.labelColor
            font: root.font
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            width: 22
            height: 22
            padding: 0
            Material.accent: root.labelColor
        }
    }
}
