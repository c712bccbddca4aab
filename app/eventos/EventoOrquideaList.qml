pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The exhibition's orchid entries: its failure, the first load, an empty text, or the list in the
// server's order (display name, owner and registration, chevron). A reload keeps the list on screen.
Item {
    id: root

    required property EventosScreenState screenState
    required property bool wide

    readonly property PendingResult load: screenState.orquideas
    readonly property real margin: EventosLayout.entryListMargin(Window.width)
    // The entries' list (where the keyboard focus lands when this level opens).
    readonly property ListView rows: list

    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: root.load.failed || (!root.load.failed && !root.load.waiting && list.count === 0)
        text: root.load.failed ? root.load.error : "No hay orquídeas registradas en este evento."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: root.load.failed ? ZefaPalette.text : ZefaPalette.muted
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.load.waiting
        running: visible
    }

    InsetListView {
        id: list

        anchors.fill: parent
        visible: root.load.hasValue
        clip: true
        bottomMargin: 120
        inset: root.margin
        model: root.screenState.orquideaRows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Orquídeas"

        delegate: ItemDelegate {
            id: row

            required property string title
            required property string subtitle
            required property int index

            width: list.rowWidth
            topPadding: root.wide ? 12 : 8
            bottomPadding: root.wide ? 12 : 8
            focusPolicy: Qt.StrongFocus
            Accessible.name: title + (subtitle !== "" ? ", " + subtitle : "")
            Accessible.onPressAction: KeyboardActivation.press(row)
            onClicked: root.screenState.openOrquidea(index)

            contentItem: RowLayout {
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZefaPalette.text
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }

                    Label {
                        Layout.fillWidth: true
                        visible: row.subtitle !== ""
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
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

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                visible: row.index < list.count - 1
                color: ZefaPalette.divider
            }
        }
    }
}
