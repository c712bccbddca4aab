pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The modal sheet behind BottomSheet: it rises from the bottom of the window (at most 640 wide,
// centred), holds the content BottomSheet names, and closes on a click outside, on Escape, or when the
// content emits `closeRequested(result)`. Its closing is reported with that result.
Popup {
    id: root

    readonly property bool showing: opened || _private.request !== 0

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent?.width ?? 0, 640)
    height: Math.min(implicitHeight, (parent?.height ?? 0) * 0.9)
    x: ((parent?.width ?? 0) - width) / 2
    y: (parent?.height ?? 0) - height
    padding: 0

    background: Rectangle {
        color: ZefaPalette.surface
        radius: 28

        // Square off the bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ScrollView {
        id: scroller

        implicitHeight: holder.implicitHeight
        contentWidth: availableWidth
        clip: true

        Item {
            id: holder

            width: scroller.availableWidth
            implicitHeight: _private.content?.implicitHeight ?? 0
        }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: root.parent?.height ?? 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: root.parent?.height ?? 0; duration: 200; easing.type: Easing.InCubic }
    }

    onOpened: _private.content?.forceActiveFocus()
    onClosed: _private.finish()

    QtObject {
        id: _private

        property int request: 0
        property Item content: null
        property var result: undefined

        function open(request: int, name: string, properties: var) {
            if (request !== 0 && _private.request !== 0) {
                // One sheet at a time: the newer request is answered at once.
                BottomSheet.sheetClosed(request, undefined);
                return;
            }
            const component = sheets.component(name);
            const content = component?.createObject(holder, properties) ?? null;
            if (content === null) {
                console.warn("No sheet content type named", name);
                BottomSheet.sheetClosed(request, undefined);
                return;
            }
            content.width = Qt.binding(() => holder.width);
            if (content.closeRequested !== undefined)
                content.closeRequested.connect(result => {
                    _private.result = result;
                    root.close();
                });
            _private.request = request;
            _private.content = content;
            _private.result = undefined;
            root.open();
        }

        function finish() {
            const request = _private.request;
            const result = _private.result;
            _private.content?.destroy();
            _private.content = null;
            _private.request = 0;
            _private.result = undefined;
            if (request !== 0)
                BottomSheet.sheetClosed(request, result);
        }
    }

    TypeLoader {
        id: sheets
    }

    Connections {
        target: BottomSheet

        function onOpenRequested(request: int, content: string, properties: var) {
            _private.open(request, content, properties);
        }
    }
}
