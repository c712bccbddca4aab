pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The side navigation rail of wide windows: the society's header, the four tabs and, at the bottom,
// the way to the settings.
Item {
    id: root

    required property int currentIndex
    required property list<var> tabs

    signal tabSelected(int index)

    implicitWidth: 270

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Qt.rgba(1, 1, 1, 0.05)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 24
        anchors.bottomMargin: 20
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            ZefaLogo {
                objectName: "railLogo"
                Layout.preferredHeight: 34
                Layout.preferredWidth: 34
            }

            OrganisationName {
                objectName: "railName"
                Layout.fillWidth: true
                pixelSize: 13.5
            }
        }

        Item {
            Layout.preferredHeight: 30
        }

        Column {
            Layout.fillWidth: true
            spacing: 12

            Repeater {
                model: root.tabs

                SidebarItem {
                    required property var modelData
                    required property int index

                    objectName: "railTab" + index
                    width: parent.width
                    iconName: modelData.icon
                    label: modelData.railLabel
                    selected: index === root.currentIndex
                    onClicked: root.tabSelected(index)
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Qt.rgba(1, 1, 1, 0.05)
        }

        Item {
            Layout.preferredHeight: 14
        }

        AbstractButton {
            id: settingsRow

            Layout.fillWidth: true
            focusPolicy: Qt.TabFocus
            padding: 6
            Accessible.name: "Configuración"
            function accessiblePressAction() { KeyboardActivation.press(settingsRow); }
            onClicked: Navigator.open("SettingsScreen")

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            background: Rectangle {
                radius: 12
                color: settingsRow.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                border.width: settingsRow.visualFocus ? 2 : 0
                border.color: ZefaPalette.accent
            }

            contentItem: Row {
                spacing: 12
                opacity: 0.6

                ZefaIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "settings"
                    size: 20
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Configuración"
                    color: ZefaPalette.text
                    font.pixelSize: 14
                }
            }
        }
    }
}
