pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The organisation's full name as a column of single-line texts, cut with an ellipsis when too long.
// The name is one word, so it stands on the first line; a second line shows only if `lines` has one.
//
// Its size comes from the text alone, also while it is hidden: a Column counts no hidden children, so
// inside a hidden rail or app bar its height fell to 0, and the row layout around it kept that height
// (and the name drawn below the logo) once it showed again.
Item {
    id: root

    property real pixelSize: 15.5
    property real lineHeight: 1.0
    property int horizontalAlignment: Text.AlignLeft
    readonly property list<string> lines: ["Velmoria"]

    implicitWidth: metrics.implicitWidth
    implicitHeight: metrics.implicitHeight * lines.length

    component NameLine: Label {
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

    NameLine {
        // The size of one line, never shown.
        id: metrics

        visible: false
        text: root.lines[0]
    }

    Repeater {
        model: root.lines

        NameLine {
            required property string modelData
            required property int index

            y: index * metrics.implicitHeight
            width: root.width
            text: modelData
        }
    }
}
