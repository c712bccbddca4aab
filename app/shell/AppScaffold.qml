pragma ComponentBehavior: Bound
import QtQuick
import Zefa
import Zefa.Core

// The frame around the tabs. Wide (at least 900 wide): the side rail and, filling the rest, the body.
// Narrow: the app bar, the body and the floating bottom bar. The body is one object in both
// arrangements, so the tabs keep their state when the window crosses the breakpoint.
Item {
    id: root

    // The tab stack, reparented into the body area.
    required property Item body
    required property int currentIndex

    signal tabSelected(int index)
    signal tabLongPress(int index)
    signal tabDoubleTap(int index)

    readonly property bool wide: WindowClass.isWide(width)
    readonly property bool compactBar: WindowClass.isCompactBar(width)
    // How much of the bottom edge the floating bar covers (where notifications must stay clear of).
    readonly property real bottomInset: wide ? 0 : bottomNav.height
    readonly property list<var> tabs: [
        { icon: "event", railLabel: "Eventos", barLabel: "Eventos" },
        { icon: "photo", railLabel: "Galería", barLabel: "Galeria" },
        { icon: "newspaper", railLabel: "Noticias", barLabel: "Noticias" },
        { icon: "search", railLabel: "Buscar", barLabel: "Buscar" }
    ]

    Rectangle {
        anchors.fill: parent
        color: ZefaPalette.background
    }

    QtObject {
        id: _private

        function adopt() {
            if (root.body) {
                root.body.parent = bodyArea;
                root.body.anchors.fill = bodyArea;
            }
        }
    }

    onBodyChanged: _private.adopt()
    Component.onCompleted: _private.adopt()

    ZefaSidebar {
        id: sidebar

        objectName: "sidebar"

        visible: root.wide
        width: root.wide ? implicitWidth : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        currentIndex: root.currentIndex
        tabs: root.tabs
        onTabSelected: index => root.tabSelected(index)
    }

    MainAppBar {
        id: appBar

        objectName: "appBar"

        visible: !root.wide
        height: root.wide ? 0 : implicitHeight
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        wide: root.wide
        backdrop: bodyArea
    }

    // After the rail and the app bar, before the bottom bar: the keyboard's Tab order follows this one.
    Item {
        id: bodyArea

        objectName: "bodyArea"

        anchors.left: root.wide ? sidebar.right : parent.left
        anchors.right: parent.right
        anchors.top: root.wide ? parent.top : appBar.bottom
        anchors.bottom: root.wide ? parent.bottom : bottomNav.top
        clip: true
    }

    ZefaBottomNav {
        id: bottomNav

        objectName: "bottomNav"

        visible: !root.wide
        height: root.wide ? 0 : implicitHeight
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: root.currentIndex
        tabs: root.tabs
        compact: root.compactBar
        backdrop: bodyArea
        onTabSelected: index => root.tabSelected(index)
        onTabLongPressed: index => root.tabLongPress(index)
        onTabDoubleTapped: index => root.tabDoubleTap(index)
    }
}
