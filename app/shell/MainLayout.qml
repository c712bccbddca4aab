pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The home of the application: the four tabs in a stack that keeps each tab's screen once built, and
// the navigation chrome around them.
//
// A tab screen is found by its type name (EventosScreen, GaleriaScreen, NoticiasScreen, BuscarScreen)
// and built on the tab's first visit; until its type exists the tab shows an empty page. A tab screen's
// root may expose `screenState` (its C++ state, implementing the hooks of tab_hooks.h, which the layout
// calls on taps, repeated taps, long presses and double taps) and `function handleBack(): bool` (back
// requests while the tab is visible and no page is pushed).
Item {
    id: root

    // Notifications stay clear of the floating bottom bar.
    readonly property real notificationInset: scaffold.bottomInset
    readonly property alias layoutState: layoutState

    function handleBack(): bool {
        const screen = tabs.children[layoutState.currentIndex]?.item;
        return typeof screen?.handleBack === "function" ? screen.handleBack() : false;
    }

    MainLayoutState {
        id: layoutState

        onAfterFrameRequested: nextFrame.arm()
    }

    AfterNextFrame {
        // The tab a switch builds exists once this frame is laid out.
        id: nextFrame

        item: root
        onFired: layoutState.runAfterFrame()
    }

    TypeLoader {
        id: screens
    }

    component TabPage: Loader {
        required property int tab
        required property string screenType
        // Where the screen's state is handed to the layout ("eventos", "galeria", "noticias", "buscar"), if
        // anywhere.
        property string hook: ""

        active: layoutState.visitedTabs.includes(tab)
        // A tab's screen is compiled on its first visit, not with the layout.
        sourceComponent: active ? (screens.component(screenType) ?? emptyPage) : null
        onLoaded: {
            if (hook !== "" && item.screenState !== undefined)
                layoutState[hook] = item.screenState;
        }
    }

    Component {
        id: emptyPage

        Item {}
    }

    StackLayout {
        id: tabs

        currentIndex: layoutState.currentIndex

        TabPage { tab: 0; screenType: "EventosScreen"; hook: "eventos" }
        TabPage { tab: 1; screenType: "GaleriaScreen"; hook: "galeria" }
        TabPage { tab: 2; screenType: "NoticiasScreen"; hook: "noticias" }
        TabPage { tab: 3; screenType: "BuscarScreen"; hook: "buscar" }
    }

    AppScaffold {
        id: scaffold

        anchors.fill: parent
        body: tabs
        currentIndex: layoutState.currentIndex
        onTabSelected: index => layoutState.tabSelected(index)
        onTabLongPress: index => layoutState.tabLongPressed(index)
        onTabDoubleTap: index => layoutState.tabDoubleTapped(index)
    }
}
