pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// One tab entry of the side rail: a pill that turns gold, with a gold glow, when selected.
AbstractButton {
    id: root

    required property string iconName
    required property string label
    required property bool selected

    focusPolicy: Qt.TabFocus
    leftPadding: 18
    rightPadding: 18
    topPadding: 13
    bottomPadding: 13
    implicitHeight: 48
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    function accessiblePressAction() { KeyboardActivation.press(root); }

    QtObject {
        id: _private

        readonly property color foreground: root.selected ? "black" : ZefaPalette.text
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Item {
        GoldGlow {
            // Gold glow 14 below the pill, blurred over about 30 and spread by 0.15.
            x: -1
            y: 14 - 1
            width: parent.width + 2
            height: parent.height + 2
            image: "rail_item"
            outset: 52
            opacity: root.selected ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 22
            color: root.selected ? ZefaPalette.accent
                                 : (root.hovered ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0))
            border.width: root.visualFocus ? 2 : 0
            border.color: root.selected ? ZefaPalette.text : ZefaPalette.accent

            Behavior on color {
                ColorAnimation { duration: 280; easing.type: Easing.OutCubic }
            }
        }
    }

    contentItem: Row {
        spacing: 14

        ZefaIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.iconName
            size: 22
            color: _private.foreground
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: _private.foreground
            font.pixelSize: 15
            font.weight: root.selected ? Font.Bold : Font.Medium
        }
    }
}
