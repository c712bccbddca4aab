pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A row with a title and, at its end, a switch whose thumb and track keep the gold colours in every
// state; the thumb's side and size tell on from off.
SwitchDelegate {
    id: root

    leftPadding: 16
    rightPadding: 16
    implicitHeight: 56
    focusPolicy: Qt.StrongFocus
    // Qt 6.4 has no switch role and keeps the delegate's own (a list item): the row announces itself as
    // checkable, with its state.
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: KeyboardActivation.press(root)

    contentItem: Label {
        rightPadding: root.indicator.width + 16
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: ZefaPalette.text
        font.pixelSize: 16
    }

    indicator: Rectangle {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        implicitWidth: 52
        implicitHeight: 32
        radius: 16
        color: ZefaPalette.secondary
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.text

        Rectangle {
            property real size: root.checked ? 24 : 16

            width: size
            height: size
            radius: size / 2
            x: root.checked ? parent.width - width - 4 : 8
            anchors.verticalCenter: parent.verticalCenter
            color: ZefaPalette.accent
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.25)

            Behavior on x {
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
            Behavior on size {
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
    }

    background: Rectangle {
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
        radius: 4
    }
}
