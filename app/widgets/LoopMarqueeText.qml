pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A one-line title that runs like a ticker when it does not fit: two copies of the trimmed text, each
// followed by `gap`, move left by `velocity` × 0.016 every 16 ms and wrap back by half of the scrollable
// extent. A text at most 2 logical pixels wider than its room is shown plain and clipped. Starting is
// tried after the first frame and after each change of the text; nothing moves while the desktop asks
// for reduced motion (the two copies still show, standing at the start).
Item {
    id: root

    required property string text
    property alias font: first.font
    property color color: ZefaPalette.text
    property real gap: 0
    property real velocity: 0

    readonly property string shownText: MarqueeRules.loopText(text)
    readonly property bool showsCopies: MarqueeRules.loopShowsCopies(first.implicitWidth, width)
    readonly property real offset: view.contentX
    readonly property bool moving: _private.running

    implicitWidth: first.implicitWidth
    implicitHeight: first.implicitHeight
    clip: true

    function start() {
        if (_private.running || !root.showsCopies || MotionSettings.reduced)
            return;
        if (!MarqueeRules.loopRuns(view.contentWidth - view.width))
            return;
        _private.running = true;
        // A running ticker keeps the step it started with.
        _private.step = MarqueeRules.loopStep(root.velocity);
        _private.clock = 0;
        _private.lastClock = 0;
        _private.dueAt = MarqueeRules.loopTickInterval;
        ticker.restart();
    }

    function stop() {
        ticker.stop();
        _private.running = false;
    }

    // Runs the ticks that fell due up to the clock's time, one every 16 ms.
    function catchUp() {
        if (_private.clock < _private.lastClock)
            _private.dueAt -= ticker.duration;
        _private.lastClock = _private.clock;
        while (_private.running && _private.dueAt <= _private.clock) {
            root.tick();
            _private.dueAt += MarqueeRules.loopTickInterval;
        }
    }

    function tick() {
        if (!root.showsCopies) {
            // The plain line has no viewport to move.
            root.stop();
            return;
        }
        view.contentX = MarqueeRules.loopNextOffset(view.contentX, _private.step, view.contentWidth - view.width);
    }

    QtObject {
        id: _private

        property bool running: false
        property real step: 0
        // Milliseconds on the ticker's clock, and when the next tick is due.
        property real clock: 0
        property real lastClock: 0
        property real dueAt: 0

        onClockChanged: root.catchUp()
    }

    Flickable {
        id: view

        anchors.fill: parent
        interactive: false
        contentWidth: copies.width
        contentHeight: height

        Row {
            id: copies

            anchors.verticalCenter: parent.verticalCenter

            Label {
                id: first

                text: root.shownText
                textFormat: Text.PlainText
                color: root.color
                wrapMode: Text.NoWrap
            }
            Item {
                visible: root.showsCopies
                width: root.gap
                height: 1
            }
            Label {
                visible: root.showsCopies
                text: root.shownText
                textFormat: Text.PlainText
                font: first.font
                color: root.color
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
            Item {
                visible: root.showsCopies
                width: root.gap
                height: 1
            }
        }
    }

    NumberAnimation {
        // The ticker's clock (Qt Quick's animation time), wrapping every minute.
        id: ticker

        target: _private
        property: "clock"
        from: 0
        to: 60000
        duration: 60000
        loops: Animation.Infinite
    }

    AfterNextFrame {
        id: nextFrame

        item: root
        onFired: root.start()
    }

    Connections {
        target: MotionSettings

        function onReducedChanged() {
            if (MotionSettings.reduced)
                root.stop();
        }
    }

    onTextChanged: {
        stop();
        view.contentX = 0;
        nextFrame.arm();
    }
    Component.onCompleted: nextFrame.arm()
}
