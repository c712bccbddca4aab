import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The Galería tab in its view: nothing loads before the layout asks, the pager with its ends, a page
// change and a repeated tab selection bring the grid back to its first row, a failed load, and a click
// that opens the viewer.
TestCase {
    id: testCase

    name: "GaleriaScreen"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: screenComponent

        GaleriaScreen {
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
        return find(view, node => node.text === text).length > 0;
    }

    function button(view, tip) {
        return find(view, node => node.tip === tip)[0] ?? null;
    }

    function busy(view) {
        return find(view, node => node instanceof BusyIndicator).length > 0;
    }

    // A gallery whose load answered `photos` photos, with its grid view.
    function galleryWith(photos) {
        backend.reset();
        const view = createTemporaryObject(screenComponent, testCase);
        backend.enqueueFotos(photos, 1, { genero: "Oncidium", orquidea_id: 7 });
        view.screenState.ensureLoaded();
        tryVerify(() => view.screenState.loaded);
        const grid = find(view, node => node.objectName === "photoGrid")[0];
        tryVerify(() => grid.count === Math.min(photos, 50));
        return { view: view, grid: grid };
    }

    function test_nothingLoadsBeforeTheLayoutAsks() {
        backend.reset();
        const view = createTemporaryObject(screenComponent, testCase);
        wait(100);
        compare(backend.requestCount, 0);
        verify(busy(view));
        verify(!textShown(view, "No hay imágenes en la galería"));
    }

    function test_fiftyPhotosHaveNoPager() {
        const { view } = galleryWith(50);
        compare(button(view, "Siguiente"), null);
        verify(!textShown(view, "Pagina 1 de 1"));
        verify(!busy(view));
    }

    // How bright the style draws a button's icon: its colour's value, weighted by its opacity.
    function iconBrightness(button) {
        const colour = button.contentItem.icon.color;
        return colour.a * Math.max(colour.r, colour.g, colour.b);
    }

    function test_pagerAndItsEnds() {
        const { view, grid } = galleryWith(51);
        verify(textShown(view, "Pagina 1 de 2"));
        const previous = button(view, "Anterior");
        const next = button(view, "Siguiente");
        compare(previous.enabled, false);
        compare(next.enabled, true);
        compare(previous.Accessible.name, "Anterior");
        // A disabled end looks disabled: the style draws its chevron greyed, well darker than the other's.
        const dim = iconBrightness(previous);
        const lit = iconBrightness(next);
        verify(dim < 0.6 * lit, "Anterior " + dim + ", Siguiente " + lit);

        mouseClick(next);
        tryVerify(() => textShown(view, "Pagina 2 de 2"));
        compare(grid.count, 1);
        compare(previous.enabled, true);
        compare(next.enabled, false);
        verify(iconBrightness(next) < 0.6 * iconBrightness(previous), "Siguiente greyed on the last page");
        mouseClick(next); // disabled: nothing happens
        verify(textShown(view, "Pagina 2 de 2"));

        mouseClick(previous);
        tryVerify(() => textShown(view, "Pagina 1 de 2"));
        compare(grid.count, 50);
    }

    function test_aPageChangeAndARepeatedSelectionScrollToTheFirstRow() {
        const { view, grid } = galleryWith(120);
        const top = grid.contentY;
        grid.contentY = top + 600;
        waitForRendering(grid);
        mouseClick(button(view, "Siguiente"));
        tryCompare(grid, "contentY", top, 2000);

        grid.contentY = top + 400;
        waitForRendering(grid);
        view.screenState.scrollToTop(); // the visible gallery tab selected again
        // Animated: not there at once.
        verify(grid.contentY > top);
        tryCompare(grid, "contentY", top, 2000);
    }

    function test_aFailedLoadShowsTheEmptyText() {
        backend.reset();
        const view = createTemporaryObject(screenComponent, testCase);
        backend.enqueue(500, '{"error": "Fallo"}');
        view.screenState.ensureLoaded();
        tryVerify(() => textShown(view, "No hay imágenes en la galería"));
        verify(!busy(view));
        view.screenState.ensureLoaded();
        wait(100);
        compare(backend.requestCount, 1);
    }

    function test_aClickOpensTheViewer() {
        const { grid } = galleryWith(3);
        tryVerify(() => grid.itemAtIndex(2) !== null);
        mouseClick(grid.itemAtIndex(2));
        compare(backend.lastPage, "OrquideaFotoViewerScreen");
        compare(backend.lastProperties.title, "Oncidium");
        compare(backend.lastProperties.orquideaId, 7);
        verify(backend.lastProperties.imageUrl.endsWith("/f3.jpg"));
    }

    function test_sixColumnsBeyond1400() {
        const { view, grid } = galleryWith(6);
        view.width = 1401;
        // All six tiles in the first row (once laid out again), inside the 1200 of content.
        tryVerify(() => grid.itemAtIndex(5) !== null && grid.itemAtIndex(5).y === grid.itemAtIndex(0).y);
        verify(grid.width <= 1200);
    }
}
