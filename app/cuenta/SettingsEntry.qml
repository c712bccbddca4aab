pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One entry of a settings card: a gold icon, a title, an optional subtitle and whatever `trailing`
// holds at the end. An entry that is not `interactive` cannot be clicked.
ItemDelegate {
    id: root

    required property string iconName
    required property string title
    property string subtitle: ""
    property bool interactive: true
    default property alias trailing: trailingBox.data

    hoverEnabled: interactive
    focusPolicy: interactive ? Qt.StrongFocus : Qt.NoFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitHeight: subtitle === "" ? 56 : 72
    Accessible.name: subtitle === "" ? title : title + ". " + subtitle
    Accessible.onPressAction: KeyboardActivation.press(root)

    background: Rectangle {
        color: root.interactive && (root.down || root.hovered) ? Qt.rgba(1, 1, 1, root.down ? 0.08 : 0.04)
                                                                : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.accent
        radius: 4
    }

    contentItem: RowLayout {
        spacing: 16

        ZefaIcon {
            glyph: root.iconName
            color: ZefaPalette.accent
            opacity: root.enabled ? 1 : 0.6
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 16
            }

            Label {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.muted
                font.pixelSize: 14
            }
        }

        Item {
            id: trailingBox

            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
