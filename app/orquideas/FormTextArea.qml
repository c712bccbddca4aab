pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// A filled, multi-line text input `lines` lines high, with a label that floats above the text when
// the input has focus or holds text (as ZefaTextField). Enter breaks the line; Tab moves the focus on.
// Longer text scrolls inside the input.
Item {
    id: root

    required property string label
    property int lines: 2
    property alias text: area.text
    readonly property alias input: area
    readonly property bool floats: area.activeFocus || area.length > 0 || area.preeditText.length > 0

    implicitHeight: area.topPadding + area.bottomPadding + lines * metrics.lineSpacing

    FontMetrics {
        id: metrics

        font: area.font
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: ZefaPalette.surface
        border.width: area.activeFocus ? 1 : 0
        border.color: ZefaPalette.accent
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        TextArea.flickable: TextArea {
            id: area

            color: ZefaPalette.text
            selectionColor: ZefaPalette.selection
            selectedTextColor: ZefaPalette.text
            placeholderText: ""
            font.pixelSize: 16
            wrapMode: TextEdit.Wrap
            leftPadding: 16
            rightPadding: 16
            topPadding: 26
            bottomPadding: 8
            Material.accent: ZefaPalette.accent
            Accessible.name: root.label
            background: null
            Keys.onTabPressed: event => {
                const next = area.nextItemInFocusChain(true);
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason);
            }
            Keys.onBacktabPressed: event => {
                const previous = area.nextItemInFocusChain(false);
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason);
            }
        }

        ScrollBar.vertical: ScrollBar {}
    }

    // Over the text's top padding, so it stays put while the text scrolls.
    Rectangle {
        x: 1
        y: 1
        width: parent.width - 2
        height: 24
        radius: 16
        color: ZefaPalette.surface
        visible: scroller.contentY > 0
    }

    Label {
        objectName: "fieldLabel"
        x: area.leftPadding
        y: root.floats ? 7 : area.topPadding
        width: root.width - area.leftPadding - area.rightPadding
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

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.IBeamCursor
    }
}
