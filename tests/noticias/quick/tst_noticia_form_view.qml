import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The news editor: its inputs pre-filled from a post, the publication time chosen with the date picker
// and then our time picker, Enter and the save shortcuts, and leaving it with and without changes.
TestCase {
    id: testCase

    name: "NoticiaFormView"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property var post: ({
        id: 2, titulo: "Segunda", publicado_at: "2024-05-10 08:00:45",
        body_html: "<p><em>Por Ana</em></p>\n<p><img src=\"https://x.org/a.jpg\" alt=\"Imagen de noticia\" /></p>\n<p>Uno<br>dos</p>\n<p>Tres</p>"
    })

    Component {
        id: formComponent

        NoticiaFormScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: hostComponent

        Item {
            property alias pages: pages
            property alias dialogs: dialogs

            anchors.fill: parent

            NavigatorHost {
                id: pages

                anchors.fill: parent
            }

            DialogHost {
                id: dialogs
            }
        }
    }

    function init() {
        backend.reset();
        Notifier.dismiss();
    }

    function cleanup() {
        backend.logout();
    }

    function named(item, objectName) {
        const found = [];
        const walk = node => {
            if (!node)
                return;
            if (node.objectName === objectName)
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function popup(form, name) {
        for (let i = 0; i < form.contentData.length; ++i) {
            if (form.contentData[i].objectName === name)
                return form.contentData[i];
        }
        return null;
    }

    function field(form, name) {
        return named(form, name)[0];
    }

    function test_editingPrefillsTheInputs() {
        const form = createTemporaryObject(formComponent, testCase, { noticia: post });
        compare(form.header.title, "Editar noticia");
        compare(field(form, "tituloField").text, "Segunda");
        compare(field(form, "autorField").text, "Ana");
        compare(field(form, "imagenField").text, "https://x.org/a.jpg");
        compare(field(form, "contenidoField").text, "Uno\ndos\n\nTres");
        compare(field(form, "saveButton").text, "Guardar cambios");
        verify(named(form, "publicacionRow")[0].contentItem.children[1].text === "2024-05-10 08:00");
    }

    function test_aNewPost() {
        const form = createTemporaryObject(formComponent, testCase);
        compare(form.header.title, "Nueva noticia");
        compare(field(form, "tituloField").text, "");
        compare(field(form, "saveButton").text, "Publicar noticia");
        compare(field(form, "saveButton").height, 48);
    }

    function test_dateThenTime() {
        const form = createTemporaryObject(formComponent, testCase, { noticia: post });
        const row = named(form, "publicacionRow")[0];
        const label = row.contentItem.children[1];
        mouseClick(row);
        const datePicker = popup(form, "datePicker");
        tryVerify(() => datePicker.opened);
        compare(datePicker.firstYear, 2020);
        compare(datePicker.lastYear, 2100);
        // A chosen day, then the time picker cancelled: nothing changes.
        datePicker.datePicked(2025, 1, 31);
        const timePicker = popup(form, "timePicker");
        tryVerify(() => timePicker.opened);
        compare(named(timePicker.header, "timeTitle")[0].text, "08:00");
        datePicker.close();
        keyClick(Qt.Key_Escape);
        tryVerify(() => !timePicker.opened);
        compare(label.text, "2024-05-10 08:00");
        // A day and a time: both taken.
        datePicker.datePicked(2025, 1, 31);
        tryVerify(() => timePicker.opened);
        keyClick(Qt.Key_Down); // the hour wheel has the focus
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Up);
        tryCompare(named(timePicker.header, "timeTitle")[0], "text", "10:59");
        timePicker.accept();
        tryCompare(label, "text", "2025-01-31 10:59");
    }

    function test_aGivenPostEditsEvenWhenEmpty() {
        const form = createTemporaryObject(formComponent, testCase, { noticia: {} });
        compare(form.header.title, "Editar noticia");
        compare(field(form, "saveButton").text, "Guardar cambios");
    }

    function test_saveButtonStands16BelowTheContent() {
        const form = createTemporaryObject(formComponent, testCase);
        waitForRendering(form);
        const contenido = field(form, "contenidoField");
        compare(field(form, "saveButton").y - (contenido.y + contenido.height), 16);
    }

    // Enter moves on through the one-line inputs; Ctrl+S and Ctrl+Enter save.
    function test_enterMovesOnAndShortcutsSave() {
        verify(backend.login());
        const sent = () => backend.requests().slice(1); // after the login
        const form = createTemporaryObject(formComponent, testCase);
        waitForRendering(form);
        const titulo = field(form, "tituloField");
        mouseClick(titulo);
        keyClick(Qt.Key_T);
        keyClick(Qt.Key_Return);
        verify(field(form, "autorField").activeFocus);
        keyClick(Qt.Key_Enter);
        verify(field(form, "imagenField").activeFocus);
        keyClick(Qt.Key_Return);
        verify(named(form, "publicacionRow")[0].activeFocus);
        wait(50);
        compare(sent(), []);
        verify(!Notifier.showing);
        // Ctrl+S saves: the content is still missing.
        keyClick(Qt.Key_S, Qt.ControlModifier);
        compare(Notifier.message, "Titulo y contenido son obligatorios");
        const contenido = field(form, "contenidoField");
        mouseClick(contenido);
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_Return, Qt.ControlModifier);
        tryVerify(() => sent().length === 1);
        verify(sent()[0].startsWith("POST posts"), sent()[0]); // the post's creation
        compare(contenido.text, "a");
    }

    function test_leavingAsksOnlyWithChanges_data() {
        return [
            { tag: "unchanged", type: "", answer: "", closes: true, asked: false },
            { tag: "title typed, keep editing", type: "tituloField", answer: "Seguir editando", closes: false, asked: true },
            { tag: "title typed, discard", type: "tituloField", answer: "Descartar", closes: true, asked: true },
            { tag: "content typed, discard", type: "contenidoField", answer: "Descartar", closes: true, asked: true },
        ];
    }

    function test_leavingAsksOnlyWithChanges(data) {
        const host = createTemporaryObject(hostComponent, testCase);
        Navigator.open("NoticiaFormScreen", {});
        tryVerify(() => host.pages.depth === 1 && !host.pages.busy);
        const form = host.pages.currentItem;
        if (data.type !== "") {
            mouseClick(field(form, data.type));
            keyClick(Qt.Key_X);
        }
        Navigator.requestBack();
        if (data.asked) {
            tryVerify(() => host.dialogs.topDialog !== null);
            const dialog = host.dialogs.topDialog;
            compare(dialog.title, "¿Descartar los cambios?");
            const buttons = [named(dialog.footer, "cancelar")[0], named(dialog.footer, "eliminarFilled")[0]];
            compare(buttons.map(button => button.text), ["Seguir editando", "Descartar"]);
            mouseClick(buttons.find(button => button.text === data.answer));
            tryVerify(() => host.dialogs.topDialog === null);
        } else {
            compare(host.dialogs.topDialog, null);
        }
        tryVerify(() => !host.pages.busy);
        compare(host.pages.depth, data.closes ? 0 : 1);
        if (!data.closes) {
            compare(field(form, data.type).text, "x");
            Navigator.close(form);
            tryVerify(() => host.pages.depth === 0 && !host.pages.busy);
        }
    }
}
