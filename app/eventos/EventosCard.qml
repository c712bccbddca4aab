pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// A clickable card of the events tab: an icon in a small gold square, a title, a grey line and a
// chevron. The whole card answers clicks, Enter and Space.
ItemDelegate {
    id: root

    required property string glyph
    required property string title
    required property string subtitle
    property real titleSize: 16
    property int titleWeight: Font.Bold

    padding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.name: title + ", " + subtitle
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
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 12
            color: ZefaPalette.accent

            ZefaIcon {
                anchors.centerIn: parent
                glyph: root.glyph
                color: "black"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: root.titleSize
                font.weight: root.titleWeight
            }

            Label {
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.muted
                font.pixelSize: 13
            }
        }

        ZefaIcon {
            glyph: "chevron_right"
            color: ZefaPalette.muted
        }
    }
}
