pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The organisation's full name as a column of single-line texts, cut with an ellipsis when too long.
// The name is one word, so it stands on the first line; a second line shows only if `lines` has one.
Column {
    id: root

    property real pixelSize: 15.5
    property real lineHeight: 1.0
    property int horizontalAlignment: Text.AlignLeft
    readonly property list<string> lines: ["Velmoria"]

    spacing: 0

    Repeater {
        model: root.lines

        Label {
            required property string modelData

            width: root.width
            text: modelData
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: root.pixelSize
            font.weight: Font.Medium
            lineHeight: root.lineHeight
            horizontalAlignment: root.horizontalAlignment
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
