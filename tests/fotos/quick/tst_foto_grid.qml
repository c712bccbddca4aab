import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The shared photo grid: "Cargar mas" keeps the scroll and the tiles shown, the decode width uses the
// screen's real pixel ratio, and the administrator's controls follow the session.
TestCase {
    id: testCase

    name: "FotoGrid"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: gridComponent

        FotoGrid {
            width: 1100
            height: 600
            gridState: FotoGridState {
                editable: true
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

    function gridWith(photos) {
        backend.reset();
        const view = createTemporaryObject(gridComponent, testCase);
        backend.enqueueFotos(photos, 100);
        backend.showEntry(view.gridState, 10);
        tryVerify(() => !view.gridState.loading);
        const grid = find(view, node => node.objectName === "photoGrid")[0] ?? null;
        if (photos > 0)
            tryVerify(() => grid.count === Math.min(photos, 12));
        return { view: view, grid: grid };
    }

    function cleanup() {
        backend.logout();
    }

    function test_loadMoreKeepsTheScrollAndTheTilesShown() {
        const { view, grid } = gridWith(30);
        tryVerify(() => grid.itemAtIndex(11) !== null);
        grid.contentY = grid.contentY + 250;
        waitForRendering(grid);
        const scroll = grid.contentY;
        const shownTiles = [];
        for (let i = 4; i < 12; ++i) {
            verify(grid.itemAtIndex(i) !== null);
            shownTiles.push(grid.itemAtIndex(i));
        }
        const button = find(view, node => node.text === "Cargar mas (18)")[0];
        verify(button);
        mouseClick(button);
        tryCompare(grid, "count", 24);
        waitForRendering(grid);
        compare(grid.contentY, scroll);
        for (let i = 4; i < 12; ++i)
            verify(grid.itemAtIndex(i) === shownTiles[i - 4], "tile " + i + " was rebuilt");
        verify(find(view, node => node.text === "Cargar mas (6)").length > 0);
    }

    function test_decodeWidthUsesTheScreensPixelRatio() {
        // CTest runs this suite with QT_SCALE_FACTOR=2.
        compare(Screen.devicePixelRatio, 2);
        const { grid } = gridWith(2);
        tryVerify(() => grid.itemAtIndex(0) !== null);
        const tile = grid.itemAtIndex(0);
        // 1100 wide, wide window: (1100 - 2 × 24 - 3 × 14) / 4 = 252.5 logical pixels.
        compare(tile.width, 252.5);
        compare(tile.cacheWidth, 505);
    }

    function test_administratorControlsFollowTheSession() {
        const { view, grid } = gridWith(3);
        const uploads = () => find(testCase, node => node.objectName === "fotoUploadButton").length;
        const deletes = () => find(view, node => node.text === "Eliminar foto").length;
        compare(uploads(), 0);
        compare(deletes(), 0);
        verify(backend.login());
        tryVerify(() => uploads() === 1);
        compare(deletes(), 3);
        view.gridState.editable = false; // the gallery: no administrator controls
        compare(uploads(), 0);
        compare(deletes(), 0);
    }

    // "Cargar mas (n)" stands right under the grid, 12 above the bottom and at least 16 from the sides
    // (also where the grid is narrower than the button would like).
    function test_loadMoreMargins_data() {
        return [
            { tag: "wide", width: 1100 },
            { tag: "narrow", width: 150 },
        ];
    }

    function test_loadMoreMargins(data) {
        const { view, grid } = gridWith(30);
        view.width = data.width;
        const button = find(view, node => node.objectName === "cargarMas")[0];
        verify(button);
        waitForRendering(view);
        const box = button.mapToItem(view, 0, 0, button.width, button.height);
        compare(view.height - (box.y + box.height), 12);
        verify(box.x >= 16, "left " + box.x);
        verify(view.width - (box.x + box.width) >= 16, "right " + (view.width - box.x - box.width));
        verify(Math.abs(box.x + box.width / 2 - view.width / 2) <= 1, "centred");
    }

    // An administrator's bin on a tile: round, 30 across (an icon of 18 with 6 around it), on black at
    // 54 %, 6 from the tile's top right corner.
    function test_deleteButtonOnATile() {
        const { grid } = gridWith(2);
        verify(backend.login());
        tryVerify(() => grid.itemAtIndex(0) !== null);
        const tile = grid.itemAtIndex(0);
        tryVerify(() => find(tile, node => node.text === "Eliminar foto").length === 1);
        const bin = find(tile, node => node.text === "Eliminar foto")[0];
        compare(bin.width, 30);
        compare(bin.height, 30);
        compare(bin.x, tile.width - 30 - 6);
        compare(bin.y, 6);
        const fill = bin.background.color;
        compare(fill.r, 0);
        compare(Math.round(fill.a * 100), 54);
        const icon = find(bin, node => node.glyph === "delete")[0];
        compare(icon.size, 18);
        compare(String(icon.color), "#ffffff");
    }

    function test_emptyText() {
        const { view } = gridWith(0);
        verify(find(view, node => node.text === "Esta orquídea aún no tiene fotos").length === 1);
    }

    // Two files dropped from the file manager become two rows of the entry's queue, in the order
    // dropped, and both are sent; a visitor's drop is not taken.
    function test_droppedFilesAreQueuedAndUploaded() {
        const { view } = gridWith(1);
        const queue = view.gridState.uploads;
        const rows = () => find(view, node => node.objectName === "uploadRows")[0] ?? null;
        const first = desktop.makePhoto("primera.jpg");
        const second = desktop.makePhoto("segunda.jpg");
        verify(!desktop.dropFiles(view, [first, second]));
        compare(queue.count, 0);

        verify(backend.login());
        tryVerify(() => view.canAdd);
        backend.enqueue(200, "{}", 300);
        backend.enqueue(200, "{}", 300);
        verify(desktop.dropFiles(view, [first, second]));
        tryVerify(() => rows() !== null && rows().count === 2);
        tryVerify(() => rows().height === 2 * 48, 2000, "both rows are shown, not only counted");
        const names = [];
        for (let i = 0; i < 2; ++i)
            names.push(queue.data(queue.index(i, 0), Qt.UserRole + 1));
        compare(names, ["primera.jpg", "segunda.jpg"]);
        tryVerify(() => !queue.busy, 10000);
        compare(queue.summary, "2 de 2 fotos subidas");
        const sent = backend.requests().filter(r => r.startsWith("POST orquidea_upload_foto.php"));
        compare(sent.length, 2);
        queue.clearFinished();
    }
}
