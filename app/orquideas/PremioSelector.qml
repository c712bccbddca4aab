pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// The drop-down of one award row: its label ("Premio 1") floats above the chosen kind, or stands in
// for it while the row has none (or holds a kind that is none of the offered ones). Choosing an item
// reports its text; the row's kind itself lives in the form's award rows.
ComboBox {
    id: root

    required property string label
    // The row's kind, and where it stands among the items (-1: not among them).
    required property string premio
    required property int premioIndex

    signal chosen(string kind)

    readonly property bool floats: premioIndex >= 0

    implicitHeight: 56
    topInset: 0
    bottomInset: 0
    leftPadding: 16
    font.pixelSize: 16
    displayText: floats ? premio : ""
    Material.accent: ZefaPalette.accent
    Material.foreground: ZefaPalette.text
    Accessible.name: label

    // The list's highlight follows the row's kind; a new list of choices would otherwise reset it.
    function syncIndex() {
        if (root.currentIndex !== root.premioIndex)
            root.currentIndex = root.premioIndex;
    }
    onModelChanged: Qt.callLater(root.syncIndex)
    onPremioIndexChanged: Qt.callLater(root.syncIndex)
    Component.onCompleted: root.syncIndex()
    onActivated: index => root.chosen(root.textAt(index))

    background: Rectangle {
        implicitHeight: 56
        radius: 16
        color: ZefaPalette.surface
        border.width: root.activeFocus ? 1 : 0
        border.color: ZefaPalette.accent
    }

    contentItem: Label {
        leftPadding: 0
        rightPadding: root.indicator.width
        topPadding: 18
        verticalAlignment: Text.AlignVCenter
        text: root.displayText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: ZefaPalette.text
        font: root.font
    }

    Label {
        objectName: "fieldLabel"
        x: root.leftPadding
        y: root.floats ? 7 : (root.height - height) / 2
        width: root.width - root.leftPadding - root.indicator.width
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: root.floats ? ZefaPalette.accent : ZefaPalette.muted
        font.pixelSize: root.floats ? 12 : 16
        Accessible.ignored: true
    }
}
