pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The third level: the selected exhibition's header (with the administrator's edit and delete buttons)
// and its orchid entries. No wider than 1100, centred at the top of the tab.
Item {
    id: root

    required property EventosScreenState screenState
    required property real margin
    required property bool wide
    readonly property ListView rows: entries.rows

    ColumnLayout {
        width: Math.min(parent.width, EventosLayout.paneMaxWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Pane {
            Layout.fillWidth: true
            Layout.leftMargin: root.margin
            Layout.rightMargin: root.margin
            Layout.topMargin: 12
            padding: 10

            background: Rectangle {
                radius: 18
                color: ZefaPalette.surface
                border.color: Qt.rgba(1, 1, 1, 0.06)
            }

            RowLayout {
                anchors.fill: parent
                spacing: 6

                EventosBackHeader {
                    onClicked: root.screenState.closeEvento()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: root.screenState.selectedEvento.nombre ?? ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZefaPalette.text
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                    }

                    Label {
                        Layout.fillWidth: true
                        text: root.screenState.selectedEvento.headerLine ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: ZefaPalette.muted
                        font.pixelSize: 13
                    }
                }

                ZefaIconButton {
                    iconName: "description"
                    iconColor: ZefaPalette.secondary
                    tip: "Documentos"
                    onClicked: Navigator.open("DocumentosScreen", { eventoId: root.screenState.selectedEvento.id })
                }

                ZefaIconButton {
                    visible: AuthProvider.isAdmin
                    iconName: "edit"
                    iconColor: ZefaPalette.accent
                    tip: "Editar evento"
                    onClicked: root.screenState.editEvento()
                }

                ZefaIconButton {
                    visible: AuthProvider.isAdmin
                    iconName: "delete"
                    iconColor: ZefaPalette.error
                    tip: "Eliminar evento"
                    onClicked: root.screenState.deleteSelectedEvento()
                }
            }
        }

        EventoOrquideaList {
            id: entries

            Layout.fillWidth: true
            Layout.fillHeight: true
            screenState: root.screenState
            wide: root.wide
        }
    }
}
