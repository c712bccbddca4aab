pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One administrator account: a shield avatar, the name in bold over the e-mail address, and a menu
// with "Editar" and "Eliminar" (unavailable for a record the page cannot identify).
Rectangle {
    id: root

    required property string nombre
    required property string email
    required property bool editable

    signal editRequested
    signal deleteRequested

    implicitHeight: row.implicitHeight + 32
    radius: 12
    color: ZefaPalette.surface

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.18)

            ZefaIcon {
                anchors.centerIn: parent
                glyph: "admin"
                size: 22
                color: ZefaPalette.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: root.nombre
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 16
                font.weight: Font.Bold
            }

            Label {
                Layout.fillWidth: true
                text: root.email
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.muted
                font.pixelSize: 13
            }
        }

        ZefaIconButton {
            id: menuButton

            iconName: "more_vert"
            tip: "Show menu"
            onClicked: menu.open()

            Menu {
                id: menu

                y: menuButton.height

                MenuItem {
                    id: editItem

                    text: "Editar"
                    Accessible.onPressAction: KeyboardActivation.press(editItem)
                    enabled: root.editable
                    onTriggered: root.editRequested()
                }

                MenuItem {
                    id: deleteItem

                    text: "Eliminar"
                    Accessible.onPressAction: KeyboardActivation.press(deleteItem)
                    enabled: root.editable
                    onTriggered: root.deleteRequested()
                }
            }
        }
    }
}
