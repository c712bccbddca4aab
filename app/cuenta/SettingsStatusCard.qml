pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// Whether the user is an administrator or a visitor, at the top of the settings page.
Rectangle {
    id: root

    required property bool isAdmin

    implicitHeight: row.implicitHeight + 40
    radius: 20
    color: ZefaPalette.surface
    Accessible.role: Accessible.StaticText
    Accessible.name: title.text + ". " + subtitle.text

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Rectangle {
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            radius: 26
            color: ZefaPalette.accent

            ZefaIcon {
                anchors.centerIn: parent
                glyph: root.isAdmin ? "admin" : "person"
                size: 28
                color: "black"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                id: title

                objectName: "statusTitle"

                Layout.fillWidth: true
                text: root.isAdmin ? "Administrador activo" : "Modo visitante"
                color: ZefaPalette.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            Label {
                id: subtitle

                Layout.fillWidth: true
                text: root.isAdmin ? "Tienes acceso completo" : "Inicia sesión para administrar"
                color: ZefaPalette.muted
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
    }
}
