import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The page an entry found by the search opens: a progress indicator until the record arrives, then the
// entry's detail page; the failure's text and a way back when it does not arrive.
TestCase {
    id: testCase

    name: "OrquideaCargaScreen"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: pageComponent

        OrquideaCargaScreen {
            width: 1000
            height: 700
            orquideaId: 9
        }
    }

    function find(item, test) {
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (test(node))
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function busy(view) {
        return find(view, node => node instanceof BusyIndicator && node.running).length > 0;
    }

    function test_becomesTheEntrysDetailPage() {
        backend.reset();
        backend.enqueue(200, '{"id": 9, "genero": "Vanda", "especie": "coerulea", "premios": []}', 300);
        const page = createTemporaryObject(pageComponent, testCase);
        verify(busy(page));
        tryVerify(() => find(page, node => node.orquidea?.id === 9 && node !== page).length === 1, 3000);
        verify(!find(page, node => node.text === "Volver").length);
    }

    function test_aFailureShowsItsTextAndAWayBack() {
        backend.reset();
        backend.enqueue(404, '{"error": "Orquídea no encontrada"}');
        const page = createTemporaryObject(pageComponent, testCase);
        tryVerify(() => find(page, node => node.text === "Orquídea no encontrada").length === 1);
        verify(!busy(page));
        verify(find(page, node => node.text === "Volver").length > 0);
        verify(find(page, node => node.tip === "Back").length === 1);
    }
}
