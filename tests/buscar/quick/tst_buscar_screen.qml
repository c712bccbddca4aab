import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The Buscar tab in its view: the prompt, a search typed into the field, its progress indicator, its
// rows, "Sin resultados", the failure's text, the reset and the focus the main layout asks for.
TestCase {
    id: testCase

    name: "BuscarScreen"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: screenComponent

        BuscarScreen {
            width: 1100
            height: 700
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

    function textShown(view, text) {
        return find(view, node => node.text === text && node !== field(view)).length > 0;
    }

    function field(view) {
        return findChild(view, "searchField");
    }

    function busy(view) {
        return find(view, node => node instanceof BusyIndicator).length > 0;
    }

    function screen() {
        backend.reset();
        return createTemporaryObject(screenComponent, testCase);
    }

    function type(view, text) {
        mouseClick(field(view));
        for (const c of text)
            keyClick(c);
    }

    function test_promptAndHint() {
        const view = screen();
        verify(textShown(view, "Escribe algo para buscar"));
        compare(field(view).placeholderText, "Buscar eventos, orquídeas, géneros...");
        verify(field(view).width <= 920);
        type(view, "   ");
        verify(textShown(view, "Escribe algo para buscar"));
        wait(50);
        compare(backend.requestCount, 0);
    }

    function test_typingSearchesAndShowsTheRows() {
        const view = screen();
        backend.enqueue(200, '{"items": []}');
        backend.enqueue(200, '{"items": [' +
                            '{"tipo": "evento", "id": 1, "titulo": "Expo Quito", "subtitulo": "2024-05-01 · Quito"},' +
                            '{"tipo": "orquidea", "id": 2, "titulo": "<b>Vanda</b>", "subtitulo": "Propietario"}]}', 300);
        type(view, "v");
        tryVerify(() => textShown(view, "Sin resultados"));
        keyClick("a");
        verify(busy(view));
        verify(!textShown(view, "Sin resultados"));
        tryVerify(() => textShown(view, "Expo Quito"));
        verify(!busy(view));
        const rows = find(view, node => node.titulo !== undefined && node.icono !== undefined);
        compare(rows.length, 2);
        compare(rows[0].icono, "calendar");
        compare(rows[1].icono, "flower");
        // Server texts are plain text.
        const title = find(view, node => node.text === "<b>Vanda</b>")[0];
        compare(title.textFormat, Text.PlainText);
        compare(backend.requestCount, 2);
    }

    function test_aFailureShowsItsText() {
        const view = screen();
        backend.enqueue(500, '{"error": "Fallo"}');
        type(view, "x");
        tryVerify(() => textShown(view, "Fallo"));
        verify(!busy(view));
    }

    function test_resetAndFocus() {
        const view = screen();
        backend.enqueue(200, '{"items": []}');
        type(view, "o");
        tryCompare(backend, "requestCount", 1); // nothing left in flight for the next test
        verify(field(view).activeFocus);
        view.screenState.resetToSearchHome(); // the visible search tab selected again
        compare(field(view).text, "");
        verify(!field(view).activeFocus);
        verify(textShown(view, "Escribe algo para buscar"));
        view.screenState.focusSearchField(); // a long press on the tab
        verify(field(view).activeFocus);
    }

    function test_clickingARowOpensIt() {
        const view = screen();
        backend.enqueue(200, '{"items": [{"tipo": "evento", "id": 4, "titulo": "Expo", "subtitulo": "Loja"}]}');
        type(view, "e");
        tryVerify(() => textShown(view, "Expo"));
        const row = find(view, node => node.titulo === "Expo")[0];
        mouseClick(row);
        compare(backend.lastPage, "EventoDetailScreen");
        compare(backend.lastProperties.id, 4);
        compare(backend.lastProperties.titulo, "Expo");
        compare(backend.lastProperties.subtitulo, "Loja");
        compare(field(view).text, "e");
    }
}
