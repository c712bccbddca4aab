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

    // The keyboard focus follows the level: when a card opens a level, or back leaves one, while the
    // focus is in this tab, the new level's first row takes it (its first control while it has no row
    // yet; the exhibition's entries arrive later, and take it then if it has not moved meanwhile).
    QtObject {
        id: _focus

        // The level to focus, or null.
        property Item pendingLevel: null
        // The control that holds the focus until the level's rows arrive.
        property Item holder: null
        property int reason: Qt.OtherFocusReason
        // Frames left to wait for the new level to be shown (the stack shows it while laying out).
        property int framesLeft: 0
        // The level last seen: a selection that stays on its level (a reload, an edit) moves nothing.
        property int level: -1

        Component.onCompleted: level = tabState.level

        function inside(item, ancestor) {
            for (let walk = item; walk !== null; walk = walk.parent) {
                if (walk === ancestor)
                    return true;
            }
            return false;
        }

        function levelItem() {
            return [yearsLevel, yearEventosLevel.item, eventoLevel.item, orquideaLevel.item][levels.currentIndex] ?? null;
        }

        function follow() {
            if (tabState.level === level)
                return;
            level = tabState.level;
            const focused = root.Window.activeFocusItem;
            if (focused === null || !inside(focused, root))
                return;
            // Shown as focused only when it came from the keyboard.
            reason = focused.visualFocus === true ? Qt.TabFocusReason : Qt.OtherFocusReason;
            pendingLevel = null;
            // The new level is shown, and its rows laid out, with one of the next frames.
            framesLeft = 5;
            landing.arm();
        }

        function land() {
            const level = levelItem();
            if (level === null)
                return;
            if (!level.visible) {
                framesLeft -= 1;
                if (framesLeft > 0)
                    landing.arm();
                return;
            }
            // The years level is itself a list.
            const rows = level.rows ?? (level.itemAtIndex !== undefined ? level : null);
            if (rows !== null && rows.count > 0) {
                rows.forceLayout();
                rows.positionViewAtBeginning();
                const first = rows.itemAtIndex(0);
                if (first !== null) {
                    first.forceActiveFocus(reason);
                    pendingLevel = null;
                    return;
                }
            }
            const control = level.nextItemInFocusChain(true);
            if (control !== null && inside(control, level)) {
                control.forceActiveFocus(reason);
                holder = control;
            }
            pendingLevel = rows !== null ? level : null;
        }

        function rowsArrived(level) {
            if (pendingLevel === level && level === levelItem() && root.Window.activeFocusItem === holder)
                land();
        }
    }

    AfterNextFrame {
        id: landing

        item: root
        onFired: _focus.land()
    }

    Connections {
        target: tabState

        function onSelectionChanged() {
            _focus.follow();
        }
    }

    Connections {
        target: eventoLevel.item?.rows ?? null

        function onCountChanged() {
            _focus.rowsArrived(eventoLevel.item);
        }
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

    // The four levels; only the one the state selects is shown. The deeper three are made the first time
    // they are shown, not with the tab, and kept from then on (their lists keep their place).
    StackLayout {
        id: levels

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
            id: yearsLevel

            screenState: tabState
            margin: root.margin
        }

        LevelLoader {
            id: yearEventosLevel

            shown: levels.currentIndex === 1
            sourceComponent: EventosYearEventos {
                screenState: tabState
                margin: root.margin
            }
        }

        LevelLoader {
            id: eventoLevel

            shown: levels.currentIndex === 2
            sourceComponent: EventoPane {
                screenState: tabState
                margin: root.margin
                wide: root.wide
            }
        }

        LevelLoader {
            id: orquideaLevel

            shown: levels.currentIndex === 3
            sourceComponent: OrquideaPane {
                screenState: tabState
                margin: root.margin
                wide: root.wide
                buttonHost: root
            }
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
