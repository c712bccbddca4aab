import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core
import ZefaTest

// The marquee texts' timing, thresholds, wrap and restarts, on a clock the test moves by hand.
TestCase {
    id: testCase

    name: "Marquee"
    width: 600
    height: 200
    visible: true
    when: windowShown

    readonly property string longText: "Cattleya trianae var. semi-alba 'Velmoria Gold' x Laelia purpurata"

    AnimationClock {
        id: clock
    }

    Label {
        id: ruler

        visible: false
        text: testCase.longText
        font.pixelSize: 13
    }

    Component {
        id: autoComponent

        AutoMarqueeText {
            height: 20
            text: testCase.longText
            font.pixelSize: 13
        }
    }

    Component {
        id: loopComponent

        LoopMarqueeText {
            height: 22
            font.pixelSize: 13
            gap: 44
            velocity: 28
        }
    }

    function init() {
        clock.install();
    }

    function cleanup() {
        MotionSettings.reduced = false;
        clock.uninstall();
    }

    function createAuto(width) {
        const marquee = createTemporaryObject(autoComponent, testCase, { width: width });
        waitForRendering(marquee);
        return marquee;
    }

    function test_auto_thresholds_data() {
        return [
            { tag: "7.5 over: still", over: 7.5, moves: false },
            { tag: "8.5 over: sweeps", over: 8.5, moves: true },
            { tag: "fits", over: -20, moves: false }
        ];
    }

    function test_auto_thresholds(data) {
        const measuring = createAuto(2000);
        const lineWidth = measuring.implicitWidth;
        measuring.destroy();
        const marquee = createAuto(lineWidth - data.over);
        if (data.moves)
            tryCompare(marquee, "moving", true);
        else
            wait(50);
        compare(marquee.moving, data.moves);
        clock.advance(2000);
        compare(marquee.offset > 0, data.moves);
    }

    function test_auto_follows_the_clock() {
        const marquee = createAuto(200);
        tryCompare(marquee, "moving", true);
        const extent = marquee.implicitWidth - 200;
        clock.advance(16);
        // Positions at known times into the 6200 ms cycle; the exact curve is tested with the C++ rules.
        const checks = [
            { at: 880, offset: 0 },                    // the first pause
            { at: 900 + 1100, offset: extent / 2 },    // half-way through the 2200 ms sweep
            { at: 3100, offset: extent },              // at the end
            { at: 3980, offset: extent },              // the second pause
            { at: 4000 + 1100, offset: extent / 2 },   // half-way back
            { at: 6190, offset: 0 }                    // back at the start
        ];
        for (const check of checks) {
            clock.advance(check.at - marquee.phase);
            compare(Math.round(marquee.phase), check.at);
            fuzzyCompare(marquee.offset, check.offset, 0.5, "at " + check.at + " ms");
        }
        clock.advance(6200 - marquee.phase + 880);
        fuzzyCompare(marquee.phase, 880, 1);
        compare(marquee.offset, 0, "the next cycle waits again");
    }

    function test_auto_restarts_on_a_new_text_only() {
        const marquee = createAuto(200);
        tryCompare(marquee, "moving", true);
        clock.advance(2000);
        const before = marquee.offset;
        verify(before > 0);
        marquee.color = "red";
        marquee.font.pixelSize = 14;
        clock.advance(32);
        verify(marquee.offset > before, "a style change does not restart");
        marquee.text = "Corto";
        compare(marquee.offset, 0);
        compare(marquee.moving, false);
        wait(50);
        compare(marquee.moving, false, "a text that fits stays still");
    }

    function test_loop_copies_and_step_data() {
        return [
            { tag: "2 over: plain, clipped", over: 2, copies: false },
            { tag: "3 over: two copies running", over: 3, copies: true },
            { tag: "unbounded: plain", over: null, copies: false }
        ];
    }

    function test_loop_copies_and_step(data) {
        const properties = { text: "  " + testCase.longText + "  " };
        if (data.over !== null)
            properties.width = ruler.implicitWidth - data.over;
        const marquee = createTemporaryObject(loopComponent, testCase, properties);
        waitForRendering(marquee);
        compare(marquee.shownText, testCase.longText);
        compare(marquee.showsCopies, data.copies);
        if (!data.copies) {
            wait(50);
            compare(marquee.moving, false);
            return;
        }
        // 3 over plus the copy and the gaps is far more than 8: it runs.
        tryCompare(marquee, "moving", true);
        clock.advance(16);
        const first = marquee.offset;
        clock.advance(16);
        fuzzyCompare(marquee.offset - first, 0.448, 1e-6);
        clock.advance(160);
        fuzzyCompare(marquee.offset - first, 11 * 0.448, 1e-6);
    }

    function test_loop_wraps_by_half_the_extent() {
        const marquee = createTemporaryObject(loopComponent, testCase, { width: 200, text: testCase.longText });
        tryCompare(marquee, "moving", true);
        const half = (2 * ruler.implicitWidth + 2 * 44 - 200) / 2;
        let previous = marquee.offset;
        let wrapped = false;
        for (let tick = 0; tick < Math.ceil(half / 0.448) + 2; ++tick) {
            clock.advance(16);
            if (marquee.offset < previous) {
                fuzzyCompare(marquee.offset, previous + 0.448 - half, 1e-6);
                wrapped = true;
                break;
            }
            verify(marquee.offset < half);
            previous = marquee.offset;
        }
        verify(wrapped);
    }

    function test_loop_keeps_its_step_and_stops_when_removed() {
        const marquee = createTemporaryObject(loopComponent, testCase, { width: 200, text: testCase.longText });
        tryCompare(marquee, "moving", true);
        clock.advance(16);
        const first = marquee.offset;
        marquee.velocity = 1000;
        marquee.font.pixelSize = 14;
        clock.advance(32);
        fuzzyCompare(marquee.offset - first, 2 * 0.448, 1e-6);
        marquee.destroy();
        wait(0);
        clock.advance(64);
    }

    function test_loop_text_of_spaces_is_an_empty_line() {
        const marquee = createTemporaryObject(loopComponent, testCase, { width: 200, text: "    " });
        waitForRendering(marquee);
        compare(marquee.shownText, "");
        compare(marquee.showsCopies, false);
        compare(marquee.moving, false);
    }

    function test_reduced_motion_keeps_both_still() {
        MotionSettings.reduced = true;
        const loop = createTemporaryObject(loopComponent, testCase, { width: 200, text: testCase.longText });
        const sweep = createAuto(200);
        waitForRendering(loop);
        wait(50);
        compare(loop.showsCopies, true);
        compare(loop.moving, false);
        compare(sweep.moving, false);
        clock.advance(3000);
        compare(loop.offset, 0);
        compare(sweep.offset, 0);
    }
}
