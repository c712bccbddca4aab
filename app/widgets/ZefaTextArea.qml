pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// The multi-line companion of ZefaTextField: a filled panel with rounded corners (radius 16) and a
// label that floats above the text when the input has focus or holds text. It grows with its text up to
// `maxLines` lines and then scrolls; Enter starts a new line, Tab moves on to the next control.
Rectangle {
    id: root

    required property string label
    property int maxLines: 12
    property alias text: area.text
    property alias textArea: area

    readonly property real lineHeight: fontInfo.height
    readonly property bool floats: area.activeFocus || area.length > 0 || area.preeditText.length > 0

    implicitHeight: Math.max(56, Math.min(area.implicitHeight, maxLines * lineHeight + area.topPadding
                                          + area.bottomPadding))
    radius: 16
    color: ZefaPalette.surface
    border.width: area.activeFocus ? 1 : 0
    border.color: ZefaPalette.accent

    FontMetrics {
        id: fontInfo

        font: area.font
    }

    Flickable {
        id: flick

        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        TextArea.flickable: TextArea {
            id: area

            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: ZefaPalette.text
            selectionColor: ZefaPalette.selection
            selectedTextColor: ZefaPalette.text
            placeholderText: ""
            font.pixelSize: 16
            leftPadding: 16
            rightPadding: 16
            topPadding: 26
            bottomPadding: 10
            Material.accent: ZefaPalette.accent
            Accessible.name: root.label
            background: null
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        }
    }

    Label {
        objectName: "fieldLabel"
        x: 16
        y: root.floats ? 7 : 18
        width: root.width - 32
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: root.floats ? ZefaPalette.accent : ZefaPalette.muted
        font.pixelSize: root.floats ? 12 : 16
        Accessible.ignored: true

        Behavior on y {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        Behavior on font.pixelSize {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }
}
