pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The header card of an exhibition's page: for an administrator the edit and delete buttons at the
// right (compact below 600 of the card's own width), the title running as a ticker, and the subtitle
// in a chip (two lines at most, no wider than 86 % of the card) when it is not blank.
Pane {
    id: root

    required property EventoDetailScreenState screenState

    readonly property bool narrow: width < 600

    padding: 14

    background: Rectangle {
        radius: 18
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        Row {
            Layout.alignment: Qt.AlignRight
            Layout.bottomMargin: 2
            spacing: 2

            ZefaIconButton {
                iconName: "description"
                iconColor: ZefaPalette.secondary
                iconSize: root.narrow ? 20 : 24
                padding: root.narrow ? 4 : 8
                tip: "Documentos"
                onClicked: Navigator.open("DocumentosScreen", { eventoId: root.screenState.eventoId })
            }

            ZefaIconButton {
                visible: AuthProvider.isAdmin
                iconName: "edit"
                iconColor: ZefaPalette.accent
                iconSize: root.narrow ? 20 : 24
                padding: root.narrow ? 4 : 8
                tip: "Editar evento"
                onClicked: root.screenState.editEvento()
            }

            ZefaIconButton {
                visible: AuthProvider.isAdmin
                iconName: "delete"
                iconColor: ZefaPalette.error
                iconSize: root.narrow ? 20 : 24
                padding: root.narrow ? 4 : 8
                tip: "Eliminar evento"
                onClicked: root.screenState.deleteEvento()
            }
        }

        LoopMarqueeText {
            Layout.fillWidth: true
            Layout.preferredHeight: 22
            text: root.screenState.titulo
            font.pixelSize: 15
            font.weight: Font.Bold
            gap: 28
            velocity: 24
        }

        Label {
            objectName: "subtituloChip"

            Layout.topMargin: 10
            Layout.maximumWidth: root.availableWidth * 0.86
            visible: root.screenState.showSubtitulo
            text: root.screenState.subtitulo
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeight: 1.2
            color: ZefaPalette.muted
            font.pixelSize: 13
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6

            background: Rectangle {
                radius: Math.min(height / 2, 16)
                color: Qt.rgba(1, 1, 1, 0.05)
                border.color: Qt.rgba(1, 1, 1, 0.10)
            }
        }
    }
}
