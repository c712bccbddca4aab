import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The information and awards dialogs: rows that vanish, units, breakpoints, score lines.
TestCase {
    id: testCase

    name: "OrquideaDialogs"
    width: 800
    height: 800
    visible: true
    when: windowShown

    readonly property string record: JSON.stringify({
        id: 4, genero: "Cattleya", especie: "  ", clon: "'Alba'", altura_mm: "12.50", envergadura_mm: 40,
        premios: [{ premio: "Calidad", puntaje: null }, { premio: "Merito Botanico", puntaje: 80 },
                  { premio: "Cultivo", puntaje: 91, comentarios: "   " }] })

    Item {
        id: area

        height: 800
    }

    Component {
        id: infoComponent

        OrquideaInfoDialog {}
    }

    Component {
        id: premioComponent

        PremioDialog {}
    }

    function shown(item, text) {
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (node.text === text)
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function open(component, width, body) {
        area.width = width;
        backend.reset();
        backend.enqueue(200, body ?? record);
        const dialog = createTemporaryObject(component, testCase, { parent: area, orquideaId: 4 });
        dialog.open();
        tryVerify(() => dialog.dialogState.load.hasValue || dialog.dialogState.load.failed);
        wait(50);
        return dialog;
    }

    function test_infoRowsAndBreakpoints_data() {
        return [{ tag: "400", width: 400, sideBySide: false }, { tag: "425", width: 425, sideBySide: false },
                { tag: "430", width: 430, sideBySide: true }, { tag: "1000", width: 1000, sideBySide: true }];
    }

    function test_infoRowsAndBreakpoints(data) {
        const dialog = open(infoComponent, data.width);
        compare(dialog.sideBySide, data.sideBySide);
        verify(shown(dialog.contentItem, "12.50 mm").length === 1);
        verify(shown(dialog.contentItem, "40 mm").length === 1);
        compare(shown(dialog.contentItem, "Especie").length, 0);
        compare(shown(dialog.contentItem, "Variedad").length, 0);
        verify(shown(dialog.header, "Informacion de la orquidea").length === 1);
        verify(dialog.width <= data.width - 2 * (data.width >= 480 ? 24 : 12));
        dialog.close();
    }

    function test_premiosScoresAndCompactMode_data() {
        return [{ tag: "400", width: 400, compact: true }, { tag: "425", width: 425, compact: false }];
    }

    function test_premiosScoresAndCompactMode(data) {
        const dialog = open(premioComponent, data.width);
        compare(dialog.compact, data.compact);
        verify(shown(dialog.contentItem, "Puntaje: -").length === 1);
        verify(shown(dialog.contentItem, "Puntaje: 91").length === 1);
        compare(shown(dialog.contentItem, "Puntaje: 80").length, 0);
        dialog.close();
    }

    function test_withoutAwardsOrName() {
        const dialog = open(premioComponent, 800, JSON.stringify({ id: 4, premios: "ninguno" }));
        verify(shown(dialog.contentItem, "Esta orquidea no tiene premios.").length === 1);
        verify(!dialog.header.children[1].visible); // no display name under the heading
        dialog.close();
    }

    function test_failureShowsOnlyItsText() {
        const dialog = open(infoComponent, 800, "{}");
        dialog.close();
        const failing = (() => {
            backend.reset();
            backend.enqueue(404, "");
            const d = createTemporaryObject(infoComponent, testCase, { parent: area, orquideaId: 9 });
            d.open();
            return d;
        })();
        tryVerify(() => failing.dialogState.load.failed);
        verify(shown(failing.contentItem, "No se encontro el recurso solicitado.").length === 1);
        verify(!failing.header.visible);
        verify(!failing.footer.visible);
    }
}
