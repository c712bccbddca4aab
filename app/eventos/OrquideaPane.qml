pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The fourth level: the selected entry's header (narrow or wide arrangement) with its actions, and its
// photos 12 at a time. No wider than 1100, centred at the top of the tab.
Item {
    id: root

    required property EventosScreenState screenState
    required property real margin
    required property bool wide
    /// Where the photo grid's floating upload button stands (the tab).
    required property Item buttonHost

    readonly property bool narrow: EventosLayout.isNarrow(Window.width)

    ColumnLayout {
        width: Math.min(parent.width, EventosLayout.paneMaxWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        Pane {
            Layout.fillWidth: true
            Layout.leftMargin: root.margin
            Layout.rightMargin: root.margin
            Layout.topMargin: 12
            padding: 10

            background: Rectangle {
                radius: 18
                color: ZefaPalette.surface
                border.color: Qt.rgba(1, 1, 1, 0.06)
            }

            // One of the two arrangements is shown; the column takes the height of that one.
            Column {
                width: parent.width

                OrquideaHeaderNarrow {
                    width: parent.width
                    visible: root.narrow
                    screenState: root.screenState
                }

                OrquideaHeaderWide {
                    width: parent.width
                    visible: !root.narrow
                    screenState: root.screenState
                    wide: root.wide
                }
            }
        }

        FotoGrid {
            Layout.fillWidth: true
            Layout.fillHeight: true
            gridState: root.screenState.fotos
            buttonHost: root.buttonHost
        }
    }
}
