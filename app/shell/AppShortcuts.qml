pragma ComponentBehavior: Bound
import QtQuick
import Zefa.Core

// The window's keyboard shortcuts:
// - Escape and the platform's back key (Alt+Left) request back, while no dialog or sheet is open
//   (those close themselves on Escape);
// - Ctrl+1 to Ctrl+4 act as a tap on that tab's item, and Ctrl+F as a long press on Buscar (the search
//   tab with the keyboard in its field), while the tabs are the page shown;
// - Ctrl+Q asks to quit, from anywhere.
Item {
    id: root

    required property MainLayoutState layoutState
    // No dialog or sheet is open.
    property bool overlaysClosed: true
    // The main layout is the page shown (nothing pushed above it).
    property bool tabsShown: true

    signal quitRequested

    Shortcut {
        sequences: ["Escape", StandardKey.Back]
        enabled: root.overlaysClosed
        onActivated: Navigator.requestBack()
    }

    Shortcut {
        sequence: "Ctrl+1"
        enabled: root.tabsShown && root.overlaysClosed
        onActivated: root.layoutState.tabSelected(MainLayoutState.Eventos)
    }

    Shortcut {
        sequence: "Ctrl+2"
        enabled: root.tabsShown && root.overlaysClosed
        onActivated: root.layoutState.tabSelected(MainLayoutState.Galeria)
    }

    Shortcut {
        sequence: "Ctrl+3"
        enabled: root.tabsShown && root.overlaysClosed
        onActivated: root.layoutState.tabSelected(MainLayoutState.Noticias)
    }

    Shortcut {
        sequence: "Ctrl+4"
        enabled: root.tabsShown && root.overlaysClosed
        onActivated: root.layoutState.tabSelected(MainLayoutState.Buscar)
    }

    Shortcut {
        sequence: StandardKey.Find
        enabled: root.tabsShown && root.overlaysClosed
        onActivated: root.layoutState.tabLongPressed(MainLayoutState.Buscar)
    }

    Shortcut {
        // Not StandardKey.Quit: platforms without a quit key binding (Windows' table) leave it empty.
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: root.quitRequested()
    }
}
