pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One search result: a calendar (exhibition) or flower (anything else) in a 42 × 42 rounded square in
// gold, the title and the subtitle (2 lines each at most) and a chevron. Clicks, Enter and Space open
// it.
ItemDelegate {
    id: root

    required property string titulo
    required property string subtitulo
    required property string icono

    padding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.name: titulo + ", " + subtitulo
    Accessible.onPressAction: KeyboardActivation.press(root)

    background: Rectangle {
        radius: 18
        color: root.hovered || root.visualFocus ? Qt.lighter(ZefaPalette.surface, 1.25) : ZefaPalette.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? ZefaPalette.accent : Qt.rgba(1, 1, 1, 0.06)
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            Layout.preferredWidth: 42
            Layout.preferredHeight: 42
            Layout.alignment: Qt.AlignVCenter
            radius: 12
            color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.14)

            ZefaIcon {
                anchors.centerIn: parent
                glyph: root.icono
                color: ZefaPalette.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: root.titulo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                text: root.subtitulo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: ZefaPalette.muted
                font.pixelSize: 13
            }
        }

        ZefaIcon {
            Layout.alignment: Qt.AlignVCenter
            glyph: "chevron_right"
            color: ZefaPalette.muted
        }
    }
}
