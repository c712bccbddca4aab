import QtQuick
import QtTest
import Zefa

// The frame's arrangement by window width: the side rail from 900 up, the app bar and the floating
// bar below; the bar's labels from 400 up. The body is one object throughout.
TestCase {
    id: testCase

    name: "Breakpoints"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: scaffoldComponent

        AppScaffold {
            width: 1000
            height: 700
            currentIndex: 1
            body: Rectangle {
                property int scrolled: 0
            }
        }
    }

    function test_rail_from_900_data() {
        return [
            { tag: "900: rail, no app bar", width: 900, wide: true },
            { tag: "899: app bar and bottom bar", width: 899, wide: false },
            { tag: "1400", width: 1400, wide: true },
            { tag: "320", width: 320, wide: false }
        ];
    }

    function test_rail_from_900(data) {
        const scaffold = createTemporaryObject(scaffoldComponent, testCase);
        const body = scaffold.body;
        body.scrolled = 42;
        scaffold.width = data.width;
        waitForRendering(scaffold);

        compare(findChild(scaffold, "sidebar").visible, data.wide);
        compare(findChild(scaffold, "appBar").visible, !data.wide);
        compare(findChild(scaffold, "bottomNav").visible, !data.wide);
        // The very same body, with its state, in the body area.
        verify(scaffold.body === body);
        compare(body.scrolled, 42);
        compare(body.parent, findChild(scaffold, "bodyArea"));
        compare(body.x + body.parent.x, data.wide ? 270 : 0);
        compare(body.y + body.parent.y, data.wide ? 0 : 56);
        compare(body.parent.height, data.wide ? 700 : 700 - 56 - 90);
    }

    function test_crossing_back_and_forth_keeps_the_body() {
        const scaffold = createTemporaryObject(scaffoldComponent, testCase);
        const body = scaffold.body;
        for (const width of [899, 900, 650, 1200]) {
            scaffold.width = width;
            verify(scaffold.body === body);
            compare(body.parent, findChild(scaffold, "bodyArea"));
            compare(body.width, width >= 900 ? width - 270 : width);
        }
    }

    // Where the organisation's name sits against the logo: the distance between their vertical centres.
    function nameOffset(scaffold, where) {
        const logo = findChild(scaffold, where + "Logo");
        const name = findChild(scaffold, where + "Name");
        return name.mapToItem(logo, 0, name.height / 2).y - logo.height / 2;
    }

    function test_name_stays_beside_the_logo_across_the_breakpoint_data() {
        return [
            { tag: "rail, after a narrow window", where: "rail", widths: [480, 1000, 480, 1280] },
            { tag: "app bar, after a wide window", where: "bar", widths: [1000, 480, 1280, 480] }
        ];
    }

    function test_name_stays_beside_the_logo_across_the_breakpoint(data) {
        const last = data.widths[data.widths.length - 1];
        const fresh = createTemporaryObject(scaffoldComponent, testCase, { width: last });
        waitForRendering(fresh);
        const freshName = findChild(fresh, data.where + "Name");
        verify(freshName.height > 10);
        fuzzyCompare(nameOffset(fresh, data.where), 0, 1);

        const scaffold = createTemporaryObject(scaffoldComponent, testCase, { width: data.widths[0] });
        waitForRendering(scaffold);
        for (const width of data.widths.slice(1)) {
            scaffold.width = width;
            waitForRendering(scaffold);
        }
        compare(findChild(scaffold, data.where + "Name").height, freshName.height);
        fuzzyCompare(nameOffset(scaffold, data.where), 0, 1);
    }

    function test_bottom_bar_labels_from_400_data() {
        return [
            { tag: "400: the selected tab's label", width: 400, compact: false },
            { tag: "399: icons only", width: 399, compact: true }
        ];
    }

    function test_bottom_bar_labels_from_400(data) {
        const scaffold = createTemporaryObject(scaffoldComponent, testCase);
        scaffold.width = data.width;
        for (let i = 0; i < 4; ++i) {
            const item = findChild(scaffold, "bottomTab" + i);
            compare(item.compact, data.compact, "tab " + i);
            compare(item.showsLabel, i === 1 && !data.compact, "tab " + i);
        }
        // Compact: padding 10 around a 20 icon; else 16 around a 22 icon, 8, and the label.
        const selected = findChild(scaffold, "bottomTab1");
        if (data.compact)
            tryCompare(selected, "width", 40);
        else
            tryVerify(() => selected.width > 16 * 2 + 22 + 8 + 30);
        compare(findChild(scaffold, "bottomTab0").width, data.compact ? 40 : 54);
    }

    function test_bar_and_rail_labels() {
        const scaffold = createTemporaryObject(scaffoldComponent, testCase);
        scaffold.width = 1000;
        compare(findChild(scaffold, "railTab1").label, "Galería");
        compare(findChild(scaffold, "bottomTab1").label, "Galeria");
    }
}
