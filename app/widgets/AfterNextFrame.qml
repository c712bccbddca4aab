pragma ComponentBehavior: Bound
import QtQuick

// Emits `fired` once, after the next frame of the window that `item` is shown in has been laid out
// (the moment a view's sizes are known). `arm()` asks for that frame.
QtObject {
    id: root

    required property Item item
    property bool armed: false

    signal fired

    function arm() {
        root.armed = true;
        root.item.Window.window?.update();
    }

    property Connections _frames: Connections {
        target: root.item.Window.window
        enabled: root.armed

        function onAfterAnimating() {
            root.armed = false;
            Qt.callLater(root.fired);
        }
    }
}
