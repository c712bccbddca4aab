import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// What a visitor and an administrator see in the events tab, level by level.
TestCase {
    id: testCase

    name: "EventosView"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string eventos: JSON.stringify({ items: [
        { id: 1, nombre: "Expo Otoño", fecha: "2023-03-01", lugar: "Quito" },
        { id: 2, nombre: "Expo 2024", fecha: "2024-05-10" },
        { id: 3, nombre: "Feria", fecha: "2023-11-20" }] })
    readonly property string orquideas: JSON.stringify({ items: [
        { id: 10, genero: "Cattleya", especie: "trianae", propietario_nombre: "Ana", numero_registro: "R-7" }] })

    function fotos(count) {
        const items = [];
        for (let i = 0; i < count; ++i)
            // An address nobody answers: the thumbnails fail without reaching the scripted server.
            items.push({ id: 100 + i, file_path: "https://127.0.0.1:9/f" + i + ".jpg" });
        return JSON.stringify({ items: items });
    }

    Component {
        id: screenComponent

        EventosScreen {
            anchors.fill: parent
        }
    }

    // Items shown under `item` whose text (or accessible name) is `text`.
    function shown(item, text) {
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (node.text === text || node.tip === text)
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function tiles(item) {
        let count = 0;
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (node.objectName === "photoTile")
                count += 1;
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return count;
    }

    function openScreen(width) {
        testCase.width = width;
        backend.reset();
        backend.enqueue(200, eventos);
        const screen = createTemporaryObject(screenComponent, testCase);
        tryVerify(() => screen.screenState.eventos.hasValue);
        return screen;
    }

    function cleanup() {
        backend.logout();
    }

    function test_yearsThenExhibitionsForAVisitor() {
        const screen = openScreen(1280);
        tryVerify(() => shown(screen, "2 eventos").length === 1);
        verify(shown(screen, "1 eventos").length === 1);
        compare(shown(screen, "Crear evento").length, 0);
        mouseClick(shown(screen, "2023")[0]);
        tryVerify(() => shown(screen, "Expo Otoño").length === 1);
        tryVerify(() => shown(screen, "Feria").length === 1);
        verify(screen.handleBack());
        tryVerify(() => shown(screen, "2 eventos").length === 1);
        verify(!screen.handleBack());
    }

    function test_administratorControlsFollowTheSession() {
        const screen = openScreen(1280);
        compare(shown(screen, "Crear evento").length, 0);
        verify(backend.login());
        tryVerify(() => shown(screen, "Crear evento").length === 1);
        backend.enqueue(200, orquideas);
        screen.screenState.selectYear(2023);
        screen.screenState.openEvento(0);
        tryVerify(() => shown(screen, "Cattleya trianae").length === 1);
        verify(shown(screen, "Ana · Registro: R-7").length === 1);
        verify(shown(screen, "Editar evento").length === 1);
        verify(shown(screen, "Eliminar evento").length === 1);
        verify(shown(screen, "Agregar orquídea").length > 0);
        verify(shown(screen, "Quito • 2023-03-01").length === 1);
        backend.logout();
        tryVerify(() => shown(screen, "Editar evento").length === 0);
        compare(shown(screen, "Agregar orquídea").length, 0);
    }

    // The add button follows the session only: not hidden while the exhibitions load, nor after their
    // load failed.
    function test_addButtonWhileLoadingAndAfterAFailure() {
        testCase.width = 1280;
        backend.reset();
        verify(backend.login());
        backend.enqueue(500, "{}");
        const screen = createTemporaryObject(screenComponent, testCase);
        verify(screen.screenState.eventos.waiting);
        compare(shown(screen, "Crear evento").length, 1);
        tryVerify(() => screen.screenState.eventos.failed);
        verify(screen.screenState.eventos.error !== "");
        verify(shown(screen, screen.screenState.eventos.error).length === 1);
        compare(shown(screen, "Crear evento").length, 1);
        backend.logout();
        tryVerify(() => shown(screen, "Crear evento").length === 0);
    }

    function test_photoGridPagesAndTileControls() {
        const screen = openScreen(1280);
        verify(backend.login());
        backend.enqueue(200, orquideas);
        screen.screenState.selectYear(2023);
        screen.screenState.openEvento(0);
        tryVerify(() => screen.screenState.orquideas.hasValue);
        backend.enqueue(200, fotos(13));
        screen.screenState.openOrquidea(0);
        tryVerify(() => shown(screen, "Cargar mas (1)").length > 0);
        tryVerify(() => tiles(screen) === 12);
        verify(shown(screen, "Eliminar foto").length >= 8); // the tiles built so far
        verify(shown(screen, "Subir foto").length === 1); // the grid's own button replaces the tab's
        compare(shown(screen, "Agregar orquídea").length, 0);
        verify(shown(screen, "Propietario: Ana").length === 1); // a pill of the wide header
        mouseClick(shown(screen, "Cargar mas (1)")[0]);
        tryVerify(() => tiles(screen) === 13);
        compare(shown(screen, "Cargar mas (1)").length, 0);
        backend.logout();
        tryVerify(() => shown(screen, "Eliminar foto").length === 0);
        compare(shown(screen, "Eliminar orquídea").length, 0);
        verify(shown(screen, "Información completa").length === 1);
        verify(shown(screen, "Premios").length === 1);
        verify(backend.login());
        verify(screen.handleBack());
        tryVerify(() => shown(screen, "Agregar orquídea").length > 0);
        compare(shown(screen, "Subir foto").length, 0);
    }

    // The card or row whose title is `text` (the first item above the title's label that is a card).
    function card(screen, text) {
        for (let node = shown(screen, text)[0] ?? null; node !== null; node = node.parent) {
            if (node instanceof ItemDelegate)
                return node;
        }
        return null;
    }

    // Space left and right of the card or row whose title is `text`.
    function insets(screen, text) {
        const item = card(screen, text);
        const left = item.mapToItem(screen, 0, 0).x;
        return [Math.round(left), Math.round(screen.width - left - item.width)];
    }

    // Cards and rows stand as far from both edges at 480 as on a wide window, also after the window was
    // wide (Qt kept the wide margin on the left: 24 left and 8 right).
    function test_cardsStandSymmetricWhenTheWindowNarrows() {
        const screen = openScreen(1280);
        const levels = [
            { title: "2023", narrow: 16, open: () => {} },
            { title: "Expo Otoño", narrow: 16, open: () => screen.screenState.selectYear(2023) },
            // The entry list keeps 12 on a narrow window.
            { title: "Cattleya trianae", narrow: 12, open: () => {
                    backend.enqueue(200, orquideas);
                    screen.screenState.openEvento(0);
                } },
        ];
        for (const level of levels) {
            testCase.width = 1280;
            level.open();
            tryVerify(() => card(screen, level.title) !== null, 5000, level.title);
            waitForRendering(screen);
            const wide = insets(screen, level.title);
            compare(wide[0], wide[1], level.title + " at 1280");
            verify(wide[0] >= 24, level.title + " at 1280");
            testCase.width = 480;
            waitForRendering(screen);
            compare(insets(screen, level.title), [level.narrow, level.narrow], level.title + " at 480");
        }
    }

    function test_narrowHeaderStacksTheEntry() {
        const screen = openScreen(480);
        backend.enqueue(200, orquideas);
        screen.screenState.selectYear(2023);
        screen.screenState.openEvento(0);
        tryVerify(() => screen.screenState.orquideas.hasValue);
        backend.enqueue(200, fotos(0));
        screen.screenState.openOrquidea(0);
        tryVerify(() => shown(screen, "Esta orquídea aún no tiene fotos").length === 1);
        verify(shown(screen, "Registro: R-7").length === 1);
        verify(shown(screen, "Propietario: Ana").length > 0); // the owner line
    }
}
