import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// Both tabs inside the real main layout: the gallery loads after the frame of its first visit and never
// again; the search field takes the focus on a long press and is emptied when the visible search tab is
// selected again.
TestCase {
    id: testCase

    name: "TabsInLayout"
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

    function test_theLayoutsCallsReachBothTabs() {
        backend.reset();
        backend.enqueue(200, '{"items": []}'); // the exhibitions of the Eventos tab, built at once
        const layout = createTemporaryObject(layoutComponent, testCase);
        const state = layout.layoutState;
        tryCompare(backend, "requestCount", 1);

        backend.enqueue(200, '{"items": [{"id": 1, "file_path": "https://127.0.0.1:9/a.jpg"}]}');
        state.tabSelected(1);
        tryVerify(() => state.galeria !== null && state.galeria.loaded);
        compare(backend.requestCount, 2);
        state.tabSelected(0);
        state.tabSelected(1);
        state.tabDoubleTapped(1);
        wait(200);
        compare(backend.requestCount, 2);

        state.tabLongPressed(3);
        compare(state.currentIndex, 3);
        const field = findChild(layout, "searchField");
        verify(field !== null);
        tryVerify(() => field.activeFocus);
        backend.enqueue(200, '{"items": []}');
        keyClick("a");
        compare(field.text, "a");
        state.tabSelected(3);
        compare(field.text, "");
        verify(!field.activeFocus);
        compare(state.buscar.status, BuscarScreenState.Prompt);
    }
}
