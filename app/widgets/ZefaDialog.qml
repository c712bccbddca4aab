pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// The look of every modal dialog, 24 clear of the window's edges at most. A dialog sets `answer` before
// it closes; a dialog closed any other way (Escape, a click outside) answers nothing.
Dialog {
    id: root

    property var answer: undefined

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: Math.min(440, (parent?.width ?? 440) - 48)
    // Never taller than the window: a long content scrolls inside (DialogMessage), the buttons stay.
    height: Math.min(implicitHeight, (parent?.height ?? implicitHeight + 48) - 48)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 16
    Material.background: ZefaPalette.surface
    // Buttons read as written ("Cancelar"), not in capitals.
    font.capitalization: Font.MixedCase

    background: Rectangle {
        color: ZefaPalette.surface
        radius: 28
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    header: Label {
        visible: root.title !== ""
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.text
        font.pixelSize: 22
    }
}
