pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

ApplicationWindow {
    id: root

    title: "ZEFA"
    width: 1280
    height: 800
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    color: ZefaPalette.background

    // The Material style and its dark colours are set for the whole process (zefa_style.h).
    palette.window: ZefaPalette.background
    palette.base: ZefaPalette.surface
    palette.text: ZefaPalette.text
    palette.windowText: ZefaPalette.text
    palette.highlight: ZefaPalette.selection
    palette.highlightedText: ZefaPalette.text

    // Before the pages: the keyboard reaches "Reintentar" first.
    OfflineBar {
        id: offlineBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    NavigatorHost {
        id: pages

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: offlineBar.bottom
        anchors.bottom: parent.bottom
        initialItem: MainLayout {
            id: home
        }
    }

    DialogHost {
        id: dialogs
    }

    SheetHost {
        id: sheet
    }

    NotificationBar {
        reservedBottom: pages.notificationInset
    }

    AppShortcuts {
        layoutState: home.layoutState
        overlaysClosed: dialogs.openCount === 0 && !sheet.showing
        tabsShown: pages.depth === 1
        onQuitRequested: Qt.quit()
    }
}
