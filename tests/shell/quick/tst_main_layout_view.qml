import QtQuick
import QtQuick.Layouts
import QtTest
import Zefa
import ZefaTest

// The tab stack in the real view: screens built on their first visit and kept, and the calls that wait
// for the next frame reaching the screen through the layout's hooks.
TestCase {
    id: testCase

    name: "MainLayoutView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: layoutComponent

        MainLayout {
            width: 1000
            height: 700
        }
    }

    FakeTabScreen {
        id: galeria
    }

    FakeTabScreen {
        id: buscar
    }

    function tabPages(layout) {
        return findChild(layout, "bodyArea").children[0].children;
    }

    function test_tabs_built_on_first_visit_and_kept() {
        const layout = createTemporaryObject(layoutComponent, testCase);
        const pages = tabPages(layout);
        compare(pages.length, 4);
        compare([0, 1, 2, 3].map(i => pages[i].active), [true, false, false, false]);

        layout.layoutState.tabSelected(2);
        compare([0, 1, 2, 3].map(i => pages[i].active), [true, false, true, false]);
        compare(pages[2].visible, true);
        compare(pages[0].visible, false);
        const built = pages[2].item;

        layout.layoutState.tabSelected(0);
        layout.layoutState.tabSelected(2);
        verify(pages[2].item === built);
    }

    function test_calls_after_the_frame_reach_the_screen() {
        const layout = createTemporaryObject(layoutComponent, testCase);

        // Each fake takes the place of the tab's screen, which is built by the switch itself.
        layout.layoutState.tabSelected(1);
        layout.layoutState.galeria = galeria;
        compare(galeria.calls, []);
        tryCompare(galeria, "calls", ["ensureLoaded"]);

        layout.layoutState.tabLongPressed(3);
        layout.layoutState.buscar = buscar;
        compare(layout.layoutState.currentIndex, 3);
        tryCompare(buscar, "calls", ["focusSearchField"]);

        layout.layoutState.tabDoubleTapped(1);
        tryCompare(galeria, "calls", ["ensureLoaded", "ensureLoaded", "scrollToTop"]);
    }
}
