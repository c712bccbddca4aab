pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// The look of every modal dialog. A dialog sets `result` before it closes; a dialog closed any other
// way (Escape, a click outside) answers nothing.
Dialog {
    id: root

    property var result: undefined

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: Math.min(Math.max(implicitWidth, 320), 560, (parent?.width ?? 560) - 48)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 16
    Material.background: ZefaPalette.surface
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    background: Rectangle {
        color: ZefaPalette.surface
        radius: 28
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
