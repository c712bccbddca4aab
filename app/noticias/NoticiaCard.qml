pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One post of the news list: the square thumbnail, the date chip, the title (2 lines), "Por " + author
// in gold and the preview; for an administrator, and only when the post has a usable id, the edit and
// delete buttons. A click anywhere else opens the post; a post without a usable id does not react.
ItemDelegate {
    id: root

    // The list model's row.
    required property string titulo
    required property string fecha
    required property string autorLine
    required property string preview
    required property string imagen
    required property bool hasImagen
    required property bool hasId
    required property real windowWidth
    required property bool admin

    signal open
    signal edit
    signal remove

    readonly property color cardColor: root.hovered || root.visualFocus ? Qt.lighter(ZefaPalette.surface, 1.2)
                                                                       : ZefaPalette.surface

    objectName: "noticiaCard"
    padding: 14
    focusPolicy: hasId ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: hasId
    Accessible.name: titulo
    Accessible.onPressAction: KeyboardActivation.press(root)
    // The state ignores a post without a usable id.
    onClicked: root.open()
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()

    background: Item {
        // A faint shadow below the card.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.28)
        }

        Rectangle {
            anchors.fill: parent
            radius: 18
            color: root.cardColor
            border.width: root.visualFocus ? 2 : 1
            border.color: root.visualFocus ? ZefaPalette.accent : Qt.rgba(1, 1, 1, 0.06)
        }
    }

    contentItem: RowLayout {
        spacing: 14

        NoticiaThumbnail {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: NoticiasLayout.thumbnailSize(root.windowWidth)
            Layout.preferredHeight: NoticiasLayout.thumbnailSize(root.windowWidth)
            url: root.imagen
            hasImage: root.hasImagen
            cornerColor: root.cardColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            InfoPill {
                visible: text !== ""
                text: root.fecha
            }

            Label {
                Layout.fillWidth: true
                text: root.titulo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 17
                font.weight: Font.Bold
            }

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: root.autorLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ZefaPalette.accent
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: root.preview
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: NoticiasLayout.previewLines(root.windowWidth)
                elide: Text.ElideRight
                color: ZefaPalette.muted
                font.pixelSize: 14
                lineHeight: 1.25
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            visible: root.admin && root.hasId
            spacing: 4

            ZefaIconButton {
                iconName: "edit"
                tip: "Editar noticia"
                onClicked: root.edit()
            }

            ZefaIconButton {
                iconName: "delete"
                iconColor: ZefaPalette.danger
                tip: "Eliminar noticia"
                onClicked: root.remove()
            }
        }
    }
}
