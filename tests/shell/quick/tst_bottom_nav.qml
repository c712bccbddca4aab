import QtQuick
import QtTest
import Zefa

// The floating bottom bar under real mouse events: taps, double taps and long presses told apart by
// the events' timestamps (also when the events arrive all at once, late), and a label that does not fit
// faded out at its end.
TestCase {
    id: testCase

    name: "BottomNav"
    width: 480
    height: 160
    visible: true
    when: windowShown

    readonly property list<var> shortTabs: [
        { icon: "event", barLabel: "Eventos" },
        { icon: "photo", barLabel: "Galeria" },
        { icon: "newspaper", barLabel: "Noticias" },
        { icon: "search", barLabel: "Buscar" }
    ]
    readonly property int interval: Qt.styleHints.mouseDoubleClickInterval

    Component {
        id: navComponent

        ZefaBottomNav {
            property var calls: []

            width: 480
            currentIndex: 0
            compact: false
            tabs: testCase.shortTabs
            onTabSelected: index => calls = calls.concat(["tap " + index])
            onTabDoubleTapped: index => calls = calls.concat(["double " + index])
            onTabLongPressed: index => calls = calls.concat(["long " + index])
        }
    }

    // Each step is a press or a release on the tab; `after` is the time on the events' clock since the
    // step before (the QML test's events also wait that long; the "Now" ones do not), `wait` the real
    // time waited before the step.
    function test_gestures_data() {
        return [
            { tag: "tap", steps: [["press", 0], ["release", 60]], calls: ["tap 2"] },
            // (QTest moves the clock on by the double-click interval after every release: only its double
            // click sequence gives two taps close enough.)
            { tag: "double tap", steps: [["double", 0]], calls: ["double 2"] },
            { tag: "two taps too far apart for a double",
              steps: [["press", 0], ["release", 60], ["press", interval + 100], ["release", 60]],
              calls: ["tap 2", "tap 2"] },
            { tag: "two taps too far apart, delivered late all at once",
              steps: [["pressNow", 0], ["releaseNow", 60], ["pressNow", interval + 100], ["releaseNow", 60]],
              calls: ["tap 2", "tap 2"] },
            { tag: "long press, held in real time",
              steps: [["press", 0], ["release", 700, 700]], calls: ["long 2"] },
            { tag: "long press read from the timestamps, delivered late all at once",
              steps: [["pressNow", 0], ["releaseNow", 800]], calls: ["long 2"] },
            { tag: "tap, then a long press", steps: [["press", 0], ["release", 60], ["press", 100], ["release", 800]],
              calls: ["tap 2", "long 2"] }
        ];
    }

    function test_gestures(data) {
        const nav = createTemporaryObject(navComponent, testCase);
        const tab = findChild(nav, "bottomTab2");
        waitForRendering(nav);
        for (const [kind, after, realWait] of data.steps) {
            if (realWait)
                wait(realWait);
            if (kind === "pressNow" || kind === "releaseNow")
                services.mouseNow(tab, kind === "pressNow", tab.width / 2, tab.height / 2, after);
            else if (kind === "double")
                mouseDoubleClickSequence(tab, tab.width / 2, tab.height / 2, Qt.LeftButton, Qt.NoModifier, after);
            else if (kind === "press")
                mousePress(tab, tab.width / 2, tab.height / 2, Qt.LeftButton, Qt.NoModifier, after);
            else
                mouseRelease(tab, tab.width / 2, tab.height / 2, Qt.LeftButton, Qt.NoModifier, after);
        }
        tryCompare(nav, "calls", data.calls);
        // Nothing more comes once no second tap can follow.
        wait(interval + 100);
        compare(nav.calls, data.calls);
    }

    function test_a_press_that_leaves_the_tab_is_no_tap() {
        const nav = createTemporaryObject(navComponent, testCase);
        const tab = findChild(nav, "bottomTab1");
        waitForRendering(nav);
        mousePress(tab, tab.width / 2, tab.height / 2);
        mouseMove(nav, 2, 2, 20, Qt.LeftButton);
        mouseRelease(nav, 2, 2, Qt.LeftButton, Qt.NoModifier, 20);
        wait(interval + 100);
        compare(nav.calls, []);
    }

    function test_a_label_that_does_not_fit_fades_at_its_end() {
        const tabs = shortTabs.slice();
        tabs[0] = { icon: "event", barLabel: "Exposiciones de orquídeas" };
        const nav = createTemporaryObject(navComponent, testCase, { width: 320, tabs: tabs });
        const selected = findChild(nav, "bottomTab0");
        const box = findChild(selected, "labelBox");
        const fade = findChild(selected, "labelFade");
        tryVerify(() => selected.labelCut && fade.visible);
        // The four items stay inside the bar.
        const last = findChild(nav, "bottomTab3");
        verify(last.mapToItem(nav, last.width, 0).x <= nav.width - 16);
        wait(300);

        // The label's end is the gold fill, not the black text.
        const image = grabImage(nav);
        const end = box.mapToItem(nav, box.width - 2, box.height / 2);
        const pixel = image.pixel(Math.floor(end.x), Math.floor(end.y));
        verify(Qt.colorEqual(pixel, "#f5c400"), "the end of the label is " + pixel);

        // A label that fits shows whole, without a fade.
        nav.tabs = shortTabs;
        tryVerify(() => !selected.labelCut && !fade.visible);
        compare(box.width, 8 + findChild(selected, "labelText").implicitWidth);
    }
}
