pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The reading dialog of a post: its title, the first image of its body (180 high, cropped), the chips
// (the publication time as the server wrote it, "Por " + author) and the content on one line of words,
// or "Sin contenido". "Cerrar", Escape or a click outside close it.
ZefaDialog {
    id: root

    required property string imagen
    required property var chips
    required property string contenido

    readonly property real readingWidth: NoticiasLayout.readingWidth(parent?.width ?? 560)

    width: readingWidth + leftPadding + rightPadding
    height: Math.min(implicitHeight, (parent?.height ?? 800) - 48)

    contentItem: ScrollView {
        id: scroller

        implicitWidth: root.readingWidth
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: body

            width: scroller.availableWidth
            spacing: 0

            NoticiaThumbnail {
                objectName: "readingImage"
                Layout.fillWidth: true
                Layout.preferredHeight: NoticiasLayout.readingImageHeight
                Layout.bottomMargin: 12
                visible: root.imagen !== ""
                url: root.imagen
                hasImage: true
                cornerColor: ZefaPalette.surface
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: root.chips

                    InfoPill {
                        required property string modelData

                        text: modelData
                    }
                }
            }

            Label {
                objectName: "readingContent"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: root.contenido
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                color: ZefaPalette.text
                font.pixelSize: 15
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 20

        ZefaTextButton {
            text: "Cerrar"
            onClicked: root.close()
        }
    }
}
