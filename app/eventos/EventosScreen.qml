pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The Eventos tab: years → a year's exhibitions → an exhibition with its entries → an entry with its
// photos, each level replacing the previous one inside the tab. Forms, the photo viewer and the dialogs
// open on top. Administrator controls follow the session at once.
Item {
    id: root

    readonly property EventosScreenState screenState: tabState
    readonly property bool wide: EventosLayout.isWide(Window.width)
    readonly property real margin: EventosLayout.horizontalMargin(Window.width)

    // A back request while the tab is visible: up one level, or let through at the year list.
    function handleBack(): bool {
        return tabState.handleBack();
    }

    EventosScreenState {
        id: tabState
    }

    // The whole content follows the exhibition list: its failure, the first load, or the level.
    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: tabState.eventos.failed
        text: tabState.eventos.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ZefaPalette.text
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: tabState.eventos.waiting
        running: visible
    }

    // The four levels; only the one the state selects is shown.
    StackLayout {
        anchors.fill: parent
        visible: tabState.eventos.hasValue
        currentIndex: {
            switch (tabState.level) {
            case EventosScreenState.Years:
                return 0;
            case EventosScreenState.YearEventos:
                return 1;
            case EventosScreenState.Evento:
                return 2;
            default:
                return 3;
            }
        }

        EventosYearList {
            screenState: tabState
            margin: root.margin
        }

        EventosYearEventos {
            screenState: tabState
            margin: root.margin
        }

        EventoPane {
            screenState: tabState
            margin: root.margin
            wide: root.wide
        }

        OrquideaPane {
            screenState: tabState
            margin: root.margin
            wide: root.wide
            buttonHost: root
        }
    }

    // Follows the session only: also while the exhibitions load and after their load failed. With an
    // entry selected the photo grid shows its own upload button instead.
    EventosFab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + Notifier.occupiedHeight
        visible: AuthProvider.isAdmin && tabState.level !== EventosScreenState.Orquidea
        screenState: tabState
    }
}
