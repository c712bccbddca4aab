pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The page stack behind Navigator: the home page at the bottom, full pages pushed above it. Each pushed
// page's departure is reported to Navigator with the result it was popped with, so that the state that
// pushed it can go on. Back requests go to the top page first (its `handleBack()`, when it has one, may
// keep it); otherwise a pushed page is popped with no result.
StackView {
    id: root

    // Where notifications must stay clear of the bottom edge on the page shown.
    readonly property real notificationInset: currentItem?.notificationInset ?? 0

    function pushPage(request: int, name: string, properties: var) {
        const component = pages.component(name);
        if (component === null || component.status !== Component.Ready) {
            console.warn("No page type named", name);
            Navigator.pageLeft(request, undefined);
            return;
        }
        const page = root.push(component, properties);
        if (page === null) {
            Navigator.pageLeft(request, undefined);
            return;
        }
        _private.requests.set(page, request);
    }

    function popTop(result: var) {
        if (root.depth <= 1)
            return;
        const page = root.currentItem;
        root.pop();
        _private.report(page, result);
    }

    function back() {
        const page = root.currentItem;
        if (typeof page?.handleBack === "function" && page.handleBack())
            return;
        root.popTop(undefined);
    }

    QtObject {
        id: _private

        property var requests: new Map()

        function report(page: Item, result: var) {
            const request = requests.get(page);
            if (request === undefined)
                return;
            requests.delete(page);
            Navigator.pageLeft(request, result);
        }
    }

    TypeLoader {
        id: pages
    }

    Connections {
        target: Navigator

        function onPushRequested(request: int, page: string, properties: var) {
            root.pushPage(request, page, properties);
        }
        function onPopRequested(result: var) {
            root.popTop(result);
        }
        function onBackRequested() {
            root.back();
        }
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Navigator.requestBack()
    }
}
