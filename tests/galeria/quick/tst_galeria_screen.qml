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

            // The page colour the tab stands on in the window.
            Rectangle {
                z: -1
                anchors.fill: parent
                color: ZefaPalette.background
            }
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
        backend.enqueueFotos(photos);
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

    // The brightest value of any pixel of the item as drawn on the page (0 to 1).
    function brightest(item) {
        const image = grabImage(item);
        let most = 0;
        for (let x = 0; x < image.width; ++x) {
            for (let y = 0; y < image.height; ++y) {
                const pixel = image.pixel(x, y);
                most = Math.max(most, pixel.a * Math.max(pixel.r, pixel.g, pixel.b));
            }
        }
        return most;
    }

    function test_pagerAndItsEnds() {
        const { view, grid } = galleryWith(51);
        verify(textShown(view, "Pagina 1 de 2"));
        const previous = button(view, "Anterior");
        const next = button(view, "Siguiente");
        compare(previous.enabled, false);
        compare(next.enabled, true);
        compare(previous.Accessible.name, "Anterior");
        // A disabled end looks disabled: its chevron is drawn greyed, well darker than the other's.
        waitForRendering(view);
        const dim = brightest(previous);
        const lit = brightest(next);
        verify(dim < 0.6 * lit, "Anterior " + dim + ", Siguiente " + lit);

        mouseClick(next);
        tryVerify(() => textShown(view, "Pagina 2 de 2"));
        compare(grid.count, 1);
        compare(previous.enabled, true);
        compare(next.enabled, false);
        waitForRendering(view);
        verify(brightest(next) < 0.6 * brightest(previous), "Siguiente greyed on the last page");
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
        backend.enqueueFailure();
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
