pragma ComponentBehavior: Bound
import QtQuick
import Zefa.Core

// The page stack behind Navigator: the home page at the bottom, full pages pushed above it. A page
// leaves by its identity (Navigator.close with the page or any object inside it): the top page with a
// short exit transition, a covered page at once, the pages above it untouched. Each pushed page's
// departure is reported to Navigator with the result it closed with, so that the state that pushed it
// can go on. Back requests go to their page first (its `handleBack()`, when it has one, may keep it);
// otherwise a pushed page closes with no result.
FocusScope {
    id: root

    // The page at the bottom, never closed (the main layout).
    property Item initialItem: null
    readonly property int depth: _private.frames.length + (initialItem ? 1 : 0)
    readonly property Item currentItem: _private.frames.length > 0
                                        ? _private.frames[_private.frames.length - 1].page : initialItem
    // A page is entering or leaving.
    readonly property bool busy: _private.moving > 0
    // Where notifications must stay clear of the bottom edge on the page shown.
    readonly property real notificationInset: currentItem?.notificationInset ?? 0

    focus: true

    function pushPage(request: int, name: string, properties: var) {
        const component = pages.component(name);
        if (component === null || component.status !== Component.Ready) {
            console.warn("No page type named", name);
            Navigator.pageLeft(request, undefined);
            return;
        }
        const frame = frameComponent.createObject(root, { request: request });
        const page = component.createObject(frame, properties);
        if (page === null) {
            frame.destroy();
            Navigator.pageLeft(request, undefined);
            return;
        }
        page.focus = true;
        frame.page = page;
        const covered = _private.topFrame() ?? home;
        _private.frames = _private.frames.concat([frame]);
        frame.enter(covered);
    }

    // Closes the pushed page that `part` is or lies in; the home page never closes.
    function closePage(part: QtObject, result: var) {
        const frame = _private.frameOf(part);
        if (frame === null)
            return;
        const wasTop = frame === _private.topFrame();
        _private.frames = _private.frames.filter(f => f !== frame);
        Navigator.pageLeft(frame.request, result);
        if (wasTop)
            frame.leave(_private.topFrame() ?? home);
        else
            frame.destroy();
    }

    // A back request for the page that `part` lies in, or for the top page.
    function back(part: QtObject) {
        const frame = part === null ? _private.topFrame() : _private.frameOf(part);
        const page = frame?.page ?? (part === null || Navigator.isPartOf(part, root.initialItem)
                                     ? root.initialItem : null);
        if (page === null)
            return;
        if (typeof page.handleBack === "function" && page.handleBack())
            return;
        if (frame !== null)
            root.closePage(page, undefined);
    }

    onInitialItemChanged: {
        if (initialItem) {
            initialItem.parent = home;
            initialItem.anchors.fill = home;
        }
    }

    FocusScope {
        id: home

        anchors.fill: parent
        focus: _private.frames.length === 0
        visible: _private.frames.length === 0 || _private.uncovering === home
    }

    QtObject {
        id: _private

        // The pushed pages' frames, bottom to top.
        property var frames: []
        property int moving: 0
        // The frame (or the home page) shown again under a leaving page, until it has left.
        property Item uncovering: null

        function topFrame(): Item {
            return frames.length > 0 ? frames[frames.length - 1] : null;
        }

        function settled() {
            moving -= 1;
            if (moving === 0)
                uncovering = null;
        }

        function frameOf(part: QtObject): Item {
            for (let i = frames.length - 1; i >= 0; --i) {
                if (Navigator.isPartOf(part, frames[i].page))
                    return frames[i];
            }
            return null;
        }
    }

    Component {
        id: frameComponent

        FocusScope {
            id: frame

            required property int request
            property Item page: null
            property real shift: 0

            anchors.fill: parent
            z: 1
            focus: frame === _private.topFrame()
            visible: frame === _private.topFrame() || _private.uncovering === frame || entering.running
                     || leaving.running
            transform: Translate { y: frame.shift }

            onPageChanged: {
                if (page)
                    page.anchors.fill = frame;
            }

            // Slides in over `covered` (a frame or the home page), which stays shown until then.
            function enter(covered: Item) {
                _private.uncovering = covered;
                _private.moving += 1;
                entering.start();
                frame.forceActiveFocus();
            }

            // Slides out, showing `uncovered` (a frame or the home page) again; then goes.
            function leave(uncovered: Item) {
                if (entering.running) {
                    entering.stop();
                    _private.moving -= 1;
                }
                _private.uncovering = uncovered;
                _private.moving += 1;
                uncovered.forceActiveFocus();
                leaving.start();
            }

            ParallelAnimation {
                id: entering

                NumberAnimation { target: frame; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
                NumberAnimation { target: frame; property: "shift"; from: 32; to: 0; duration: 220; easing.type: Easing.OutCubic }
                onFinished: _private.settled()
            }

            SequentialAnimation {
                id: leaving

                ParallelAnimation {
                    NumberAnimation { target: frame; property: "opacity"; to: 0; duration: 160; easing.type: Easing.InCubic }
                    NumberAnimation { target: frame; property: "shift"; to: 32; duration: 160; easing.type: Easing.InCubic }
                }
                ScriptAction {
                    script: {
                        _private.settled();
                        frame.destroy();
                    }
                }
            }
        }
    }

    // The mouse back button is a back request for the top page, like Escape, wherever it is pressed:
    // it is caught above the pages so that no page's lists or controls swallow it. It only takes that
    // button; every other press goes through to the pages. Open dialogs and sheets (modal, above all
    // pages) keep it from reaching here, as they keep Escape.
    MouseArea {
        objectName: "backButtonArea"

        anchors.fill: parent
        z: 2
        acceptedButtons: Qt.BackButton
        onPressed: Navigator.requestBack()
    }

    TypeLoader {
        id: pages
    }

    Connections {
        target: Navigator

        function onPushRequested(request: int, page: string, properties: var) {
            root.pushPage(request, page, properties);
        }
        function onCloseRequested(pagePart: QtObject, result: var) {
            root.closePage(pagePart, result);
        }
        function onBackRequested(pagePart: QtObject) {
            root.back(pagePart);
        }
    }
}
