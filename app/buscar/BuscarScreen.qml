pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The Buscar tab: the search field at the top (at most 920 wide, centred) and under it the prompt,
// the failure's text, a progress indicator, "Sin resultados" or the result rows of the newest search.
Item {
    id: root

    readonly property BuscarScreenState screenState: tabState
    readonly property real margin: WindowClass.isWide(Window.width) ? 24 : 16

    BuscarScreenState {
        id: tabState

        onFocusRequested: field.forceActiveFocus()
        onFocusReleased: field.focus = false
    }

    BuscarField {
        id: field

        searchState: tabState
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(920, parent.width - 2 * root.margin)
    }

    Item {
        id: body

        anchors.top: field.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Label {
            anchors.centerIn: parent
            visible: tabState.status === BuscarScreenState.Prompt
            text: "Escribe algo para buscar"
            color: ZefaPalette.muted
        }

        Label {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * root.margin, 560)
            visible: tabState.status === BuscarScreenState.Failed
            text: tabState.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZefaPalette.text
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: tabState.status === BuscarScreenState.Pending
            running: visible
        }

        Label {
            anchors.centerIn: parent
            visible: tabState.status === BuscarScreenState.Empty
            text: "Sin resultados"
            color: ZefaPalette.muted
        }

        ListView {
            id: list

            objectName: "searchResults"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(920, parent.width - 2 * root.margin)
            visible: tabState.status === BuscarScreenState.Results
            clip: true
            topMargin: 8
            bottomMargin: 140
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: tabState.results
            ScrollBar.vertical: ScrollBar {
                parent: list.parent
                anchors.top: list.top
                anchors.bottom: list.bottom
                anchors.right: parent.right
            }
            Accessible.role: Accessible.List
            Accessible.name: "Resultados"

            delegate: BuscarResultRow {
                required property int index

                width: ListView.view.width
                onClicked: tabState.openResult(index)
            }
        }
    }
}
