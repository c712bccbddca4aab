pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One award: a gold trophy, the award's name in bold, "Puntaje: …" for the kinds that carry a score,
// and its comment when it has one. Compact: the trophy above the texts.
Item {
    id: root

    required property var premio
    required property bool compact
    required property bool last

    implicitHeight: card.implicitHeight + (last ? 0 : 12)

    Rectangle {
        id: card

        width: parent.width
        implicitHeight: layout.implicitHeight + 2 * padding
        readonly property real padding: root.compact ? 12 : 14
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.22)
        border.color: Qt.rgba(1, 1, 1, 0.10)

        GridLayout {
            id: layout

            x: card.padding
            y: card.padding
            width: parent.width - 2 * card.padding
            columns: root.compact ? 1 : 2
            columnSpacing: 12
            rowSpacing: 8

            ZefaIcon {
                Layout.alignment: Qt.AlignTop
                glyph: "trophy"
                size: root.compact ? 24 : 28
                color: ZefaPalette.accent
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: root.premio.nombre
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZefaPalette.text
                    font.weight: 700
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: root.premio.showPuntaje
                    text: root.premio.puntajeLine
                    textFormat: Text.PlainText
                    color: ZefaPalette.muted
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: root.compact ? 8 : 6
                    visible: root.premio.comentarios !== ""
                    text: root.premio.comentarios
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.25
                    color: ZefaPalette.text
                    font.pixelSize: 13
                }
            }
        }
    }
}
