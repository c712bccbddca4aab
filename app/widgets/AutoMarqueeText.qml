pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A one-line text that, when it overflows its room by more than 8 logical pixels, sweeps back and
// forth by itself: wait `pause`, glide to the end in `scrollDuration`, wait, glide back, and so on.
// It never wraps, never shows an ellipsis and ignores the wheel and dragging. The overflow is measured
// once, after the first frame (and again after the text changes); nothing moves while the desktop asks
// for reduced motion.
Item {
    id: root

    required property string text
    property alias font: line.font
    property color color: ZefaPalette.text
    property int maxLines: 1
    property int pause: MarqueeRules.autoPause
    property int scrollDuration: MarqueeRules.autoSweepDuration

    readonly property real offset: view.contentX
    readonly property bool moving: _private.running
    readonly property real phase: _private.phase

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight
    clip: true

    function startIfNeeded() {
        if (_private.running || MotionSettings.reduced)
            return;
        const extent = Math.max(0, view.contentWidth - view.width);
        if (!MarqueeRules.autoSweeps(extent))
            return;
        _private.maxExtent = extent;
        _private.running = true;
        cycle.restart();
    }

    function stop() {
        cycle.stop();
        _private.running = false;
        _private.phase = 0;
        view.contentX = 0;
    }

    QtObject {
        id: _private

        property bool running: false
        // Read once at the start and used for every later sweep.
        property real maxExtent: 0
        // Milliseconds into the current cycle.
        property real phase: 0

        onPhaseChanged: {
            if (running)
                view.contentX = MarqueeRules.autoOffset(phase, root.pause, root.scrollDuration, maxExtent);
        }
    }

    Flickable {
        id: view

        anchors.fill: parent
        interactive: false
        contentWidth: line.implicitWidth
        contentHeight: height

        Label {
            id: line

            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.color
            wrapMode: Text.NoWrap
            elide: Text.ElideNone
            maximumLineCount: root.maxLines
        }
    }

    NumberAnimation {
        // The cycle's clock: pause, sweep, pause, sweep back (see MarqueeRules.autoOffset).
        id: cycle

        target: _private
        property: "phase"
        from: 0
        to: MarqueeRules.autoCycle(root.pause, root.scrollDuration)
        duration: MarqueeRules.autoCycle(root.pause, root.scrollDuration)
        loops: Animation.Infinite
    }

    AfterNextFrame {
        id: nextFrame

        item: root
        onFired: root.startIfNeeded()
    }

    Connections {
        target: MotionSettings

        function onReducedChanged() {
            if (MotionSettings.reduced)
                root.stop();
        }
    }

    onTextChanged: {
        // A new text is measured anew; the old sweep does not go on behind it.
        stop();
        nextFrame.arm();
    }
    Component.onCompleted: nextFrame.arm()
}
