pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The transient notification bar behind Notifier: a message at the bottom of the window, above the
// floating bottom bar when there is one, over pages, dialogs and sheets. A click dismisses it. While
// it shows, Notifier.occupiedHeight tells floating buttons and form footers how far to move up.
Popup {
    id: root

    // The height at the bottom of the window that the bar keeps clear of.
    property real reservedBottom: 0
    readonly property real bottomGap: 12

    parent: Overlay.overlay
    visible: Notifier.showing
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    z: 1000
    width: Math.min((parent?.width ?? 0) - 24, 560)
    x: ((parent?.width ?? 0) - width) / 2
    y: (parent?.height ?? 0) - height - bottomGap - reservedBottom
    padding: 0

    background: Rectangle {
        radius: 8
        color: Notifier.color.valid ? Notifier.color : ZefaPalette.text
    }

    contentItem: Label {
        leftPadding: 16
        rightPadding: 16
        topPadding: 14
        bottomPadding: 14
        text: Notifier.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.surface
        font.pixelSize: 14
        Accessible.role: Accessible.AlertMessage
        Accessible.name: Notifier.message

        TapHandler {
            onTapped: Notifier.dismiss()
        }
    }

    Binding {
        target: Notifier
        property: "occupiedHeight"
        value: Notifier.showing ? root.implicitHeight + root.bottomGap : 0
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }
}
