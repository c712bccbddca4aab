pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The frame both entry dialogs share: it loads the entry (OrquideaDialogState) and shows a spinner
// while it loads, the failure's text alone if it fails, or the heading, the display name under it (when
// there is one), the content and "Cerrar". Closed by "Cerrar", Escape or a click outside.
Dialog {
    id: root

    required property int orquideaId
    required property string heading
    // Widest content from 480 logical pixels of window width up.
    required property real wideContentWidth
    // Tallest content, as a share of the window height.
    required property real heightShare
    default property alias content: column.data

    readonly property OrquideaDialogState dialogState: entryState
    readonly property real windowWidth: parent?.width ?? 800
    readonly property real windowHeight: parent?.height ?? 600
    readonly property real contentMaxWidth: entryState.contentMaxWidth(windowWidth, wideContentWidth)
    readonly property bool done: entryState.load.hasValue

    parent: Overlay.overlay
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    width: Math.min(contentMaxWidth + leftPadding + rightPadding, windowWidth - 2 * entryState.dialogInset(windowWidth))
    height: Math.min(implicitHeight, windowHeight - 2 * 16)
    modal: true
    focus: true
    padding: 24
    topPadding: done ? 12 : 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    title: heading
    Material.background: ZefaPalette.surface

    OrquideaDialogState {
        id: entryState

        orquideaId: root.orquideaId
    }

    background: Rectangle {
        color: ZefaPalette.surface
        radius: 28
    }

    header: ColumnLayout {
        visible: root.done
        spacing: 6

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: root.heading
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 22
            Accessible.role: Accessible.Heading
        }

        AutoMarqueeText {
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: entryState.displayName !== ""
            text: entryState.displayName
            color: ZefaPalette.muted
            font.pixelSize: 12
            maxLines: 1
            pause: 900
            scrollDuration: 2200
        }
    }

    contentItem: Item {
        implicitWidth: root.contentMaxWidth
        implicitHeight: entryState.load.failed ? failure.implicitHeight
                                          : (root.done ? Math.min(column.implicitHeight, root.windowHeight * root.heightShare) : 80)

        BusyIndicator {
            anchors.centerIn: parent
            visible: !root.done && !entryState.load.failed
            running: visible
        }

        Label {
            id: failure

            width: parent.width
            visible: entryState.load.failed
            text: entryState.load.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.text
        }

        Flickable {
            anchors.fill: parent
            visible: root.done
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column

                width: parent.width
            }
        }
    }

    footer: DialogButtonBox {
        visible: root.done
        alignment: Qt.AlignRight
        background: null

        Button {
            id: closeButton

            text: "Cerrar"
            flat: true
            font.capitalization: Font.MixedCase
            function accessiblePressAction() { KeyboardActivation.press(closeButton); }
            onClicked: root.close()
        }
    }
}
