import QtQuick
import QtTest
import Zefa
import Zefa.Core

// The gold glows come from images drawn at build time: each one is in the resources, and a glow of any
// size is at full strength in its middle and clear beyond its outset.
TestCase {
    id: testCase

    name: "GoldGlow"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Component {
        id: glowComponent

        GoldGlow {}
    }

    function test_images_in_the_resources_data() {
        return [
            { tag: "login_card", outset: 58 },
            { tag: "rail_item", outset: 52 },
            { tag: "bar_item", outset: 41 },
            { tag: "bar_item_compact", outset: 38 },
        ];
    }

    function test_images_in_the_resources(data) {
        const glow = createTemporaryObject(glowComponent, testCase,
                                           { image: data.tag, outset: data.outset, width: 100, height: 60 });
        const picture = glow.children[0];
        compare(picture.status, Image.Ready);
        // Each image spans the rectangle's outset on both sides, plus what stretches between.
        verify(picture.sourceSize.width >= 2 * data.outset);
        verify(picture.sourceSize.height >= 2 * data.outset);
        compare(picture.border.left, Math.floor(picture.sourceSize.width / 2));
        compare(picture.border.bottom, Math.floor(picture.sourceSize.height / 2));
    }

    function test_any_size_full_in_the_middle_clear_outside_data() {
        return [
            { tag: "narrow", width: 90, height: 90 },
            { tag: "wide and tall", width: 300, height: 260 },
        ];
    }

    function test_any_size_full_in_the_middle_clear_outside(data) {
        const glow = createTemporaryObject(glowComponent, testCase,
                                           { image: "login_card", outset: 58, x: 100, y: 80,
                                             width: data.width, height: data.height });
        waitForRendering(glow);
        const shot = grabImage(testCase);
        // The accent at the login card glow's 25 %, over black.
        const middle = shot.pixel(100 + data.width / 2, 80 + data.height / 2);
        fuzzyCompare(middle.r * 255, ZefaPalette.accent.r * 0.25 * 255, 2);
        fuzzyCompare(middle.g * 255, ZefaPalette.accent.g * 0.25 * 255, 2);
        // Faint gold 20 outside the rectangle, none beyond the outset.
        verify(shot.pixel(100 - 20, 80 + data.height / 2).r * 255 > 3);
        compare(shot.pixel(100 - 58 - 1, 80 + data.height / 2), Qt.rgba(0, 0, 0, 1));
        compare(shot.pixel(100 + data.width / 2, 80 + data.height + 58 + 1), Qt.rgba(0, 0, 0, 1));
    }
}
