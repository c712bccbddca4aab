import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The entry form's stepper: moving between the steps, the genus check, pre-filling, the award rows,
// Enter, the scrolling that keeps a focused field in view, the marks on what cannot be sent, and the
// question before changes are discarded.
TestCase {
    id: testCase

    name: "OrquideaFormStepper"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: formComponent

        OrquideaFormStepperScreen {}
    }

    Component {
        id: dialogHostComponent

        DialogHost {}
    }

    function init() {
        backend.reset();
        verify(backend.login()); // the form's writes carry the administrator's token
        Notifier.dismiss();
    }

    function open(properties, width) {
        const page = createTemporaryObject(formComponent, testCase,
                                           Object.assign({ width: width ?? 1280, height: 800 }, properties));
        verify(page);
        waitForRendering(page);
        return page;
    }

    function findAll(item, name) {
        let found = [];
        const children = item.children ?? [];
        for (let i = 0; i < children.length; ++i) {
            const child = children[i];
            if (child.objectName === name)
                found.push(child);
            found = found.concat(findAll(child, name));
        }
        return found;
    }

    function field(page, key) {
        const found = findChild(page, "campo_" + key);
        verify(found, key);
        return found;
    }

    function control(page, name) {
        const found = findChild(page, name);
        verify(found, name);
        return found;
    }

    // Taps a step's title and lets the view scroll the step into place.
    function openStep(page, index) {
        mouseClick(control(page, "stepHeader" + index));
        wait(300);
    }

    // Clicks a control of the form after scrolling it into view, as a user would.
    function press(page, name) {
        const item = control(page, name);
        const scroller = control(page, "formScroller");
        const y = item.mapToItem(scroller.contentItem, 0, 0).y;
        if (y + item.height > scroller.contentY + scroller.height || y < scroller.contentY)
            scroller.contentY = Math.min(y, scroller.contentHeight - scroller.height);
        mouseClick(item);
    }

    function premioRows(page) {
        return findAll(page, "premioRow").sort((a, b) => a.numero - b.numero);
    }

    function test_create_opens_on_the_first_step_empty_with_one_award_row() {
        const page = open({ eventoId: 9 });
        compare(page.formState.title, "Agregar orquídea");
        compare(page.formState.currentStep, 0);
        compare(field(page, "genero").text, "");
        compare(field(page, "genero").label, "Género *");
        verify(field(page, "genero").visible);
        verify(!field(page, "cant_botones").visible);
        compare(control(page, "continuar0").text, "Siguiente");
        compare(premioRows(page).length, 1);
    }

    function test_siguiente_and_atras() {
        const page = open({ eventoId: 9 });
        mouseClick(control(page, "atras0"));
        compare(page.formState.currentStep, 0);
        field(page, "genero").text = "Cattleya";
        mouseClick(control(page, "continuar0"));
        compare(page.formState.currentStep, 1);
        wait(300);
        verify(premioRows(page)[0].visible);
        press(page, "continuar1");
        wait(300);
        press(page, "continuar2");
        wait(300);
        press(page, "continuar3");
        wait(300);
        compare(page.formState.currentStep, 4);
        compare(control(page, "continuar4").text, "Guardar");
        verify(control(page, "fotosNote").visible);
        press(page, "atras4");
        compare(page.formState.currentStep, 3);
        verify(field(page, "sustancia").visible);
        verify(!field(page, "propietario_nombre").visible);
    }

    // Empty or blank, the genus stops the first step, with its message for four seconds.
    function test_genus_required_on_leaving_the_first_step() {
        const page = open({ eventoId: 9 });
        field(page, "genero").text = "   ";
        mouseClick(control(page, "continuar0"));
        compare(page.formState.currentStep, 0);
        verify(Notifier.showing);
        compare(Notifier.message, "Género es requerido");
        wait(3600);
        verify(Notifier.showing);
        tryCompare(Notifier, "showing", false, 1500);
    }

    function test_step_titles_open_steps_in_both_directions_without_checks() {
        const page = open({ eventoId: 9 });
        openStep(page, 4);
        compare(page.formState.currentStep, 4);
        verify(!Notifier.showing);
        openStep(page, 2);
        compare(page.formState.currentStep, 2);
        openStep(page, 4);
        // The genus is checked again at saving time; nothing is sent.
        press(page, "continuar4");
        compare(Notifier.message, "Género es requerido");
        compare(page.formState.currentStep, 4);
        compare(backend.bodies().length, 0);
    }

    function test_controls_and_titles_do_nothing_while_saving() {
        const page = open({ eventoId: 9 });
        field(page, "genero").text = "Cattleya";
        openStep(page, 4);
        backend.enqueue(500, '{"error":"Servidor ocupado"}', 700);
        const guardar = control(page, "continuar4");
        mouseClick(guardar);
        compare(guardar.text, "Guardando...");
        verify(!guardar.enabled);
        verify(!control(page, "atras4").enabled);
        mouseClick(control(page, "stepHeader0"));
        compare(page.formState.currentStep, 4);
        // The fields stay editable.
        verify(field(page, "comentarios").input.enabled);
        tryCompare(page.formState, "saving", false, 3000);
        compare(Notifier.message, "Servidor ocupado");
        compare(guardar.text, "Guardar");
        verify(guardar.enabled);
        compare(field(page, "genero").text, "Cattleya");
        compare(backend.bodies().length, 1);
    }

    function test_edit_mode_prefills_fields_and_every_award() {
        const premios = [
            { premio: "Cultivo", puntaje: 80, comentarios: "uno" },
            { premio: "Calidad", puntaje: 70, comentarios: null },
            { premio: "Merito Botanico", puntaje: null },
            { premio: "Recomendacion del juez" },
            { premio: "Mencion", puntaje: 5 },
        ];
        const page = open({ orquidea: { id: 12, genero: "Cattleya", clon: "'Alba'", long_inflorescencia_cm: 12.5,
                                        premios: premios } });
        compare(page.formState.title, "Editar orquídea");
        compare(field(page, "clon").text, "Alba");
        compare(field(page, "long_inflorescencia_cm").text, "12.5");
        openStep(page, 1);
        const rows = premioRows(page);
        compare(rows.length, 5);
        verify(!control(page, "agregarPremio").enabled);
        compare(findChild(rows[0], "premioSelector").displayText, "Cultivo");
        compare(findChild(rows[0], "puntajeField").text, "80");
        compare(findChild(rows[0], "comentariosField").text, "uno");
        compare(findChild(rows[0], "comentariosField").label, "Comentarios premio 1");
        compare(findChild(rows[1], "comentariosField").text, "");
        // A kind that is none of the four is kept, with no choice shown and no score field.
        compare(rows[4].premio, "Mencion");
        compare(findChild(rows[4], "premioSelector").displayText, "");
        compare(findChild(rows[4], "premioSelector").label, "Premio 5");
        verify(!findChild(rows[4], "puntajeField").visible);
        compare(findChild(rows[4], "premioSelector").count, 0);
    }

    function test_award_rows_choices_and_hidden_score() {
        const page = open({ eventoId: 9 });
        openStep(page, 1);
        let rows = premioRows(page);
        const first = findChild(rows[0], "premioSelector");
        compare(first.displayText, "");
        compare(first.count, 4);
        verify(!findChild(rows[0], "puntajeField").visible);
        first.activated(0); // Cultivo
        compare(first.displayText, "Cultivo");
        const score = findChild(rows[0], "puntajeField");
        verify(score.visible);
        compare(score.label, "Puntaje (0 a 100)");
        score.text = "90";
        first.activated(1); // Merito Botanico
        verify(!score.visible);
        compare(score.text, "90");

        mouseClick(control(page, "agregarPremio"));
        rows = premioRows(page);
        compare(rows.length, 2);
        const second = findChild(rows[1], "premioSelector");
        compare(second.model, ["Cultivo", "Calidad", "Recomendacion del juez"]);
        second.activated(0); // Cultivo: the first row may no longer choose it
        compare(first.model, ["Merito Botanico", "Calidad", "Recomendacion del juez"]);
        compare(first.displayText, "Merito Botanico");
        mouseClick(control(page, "agregarPremio"));
        mouseClick(control(page, "agregarPremio"));
        compare(premioRows(page).length, 4);
        verify(!control(page, "agregarPremio").enabled);
    }

    function test_enter_moves_to_the_next_field_and_breaks_lines_in_comments() {
        const page = open({ eventoId: 9 });
        const numero = field(page, "numero_registro");
        mouseClick(numero);
        verify(numero.activeFocus);
        keyClick(Qt.Key_Return);
        verify(field(page, "genero").activeFocus);
        keyClick(Qt.Key_Enter);
        verify(field(page, "especie").activeFocus);

        openStep(page, 4);
        const comentarios = field(page, "comentarios");
        mouseClick(comentarios);
        verify(comentarios.input.activeFocus);
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_B);
        compare(comentarios.text, "a\nb");
        verify(comentarios.input.activeFocus);
    }

    // A tap outside the fields takes the focus away.
    function test_tap_outside_clears_the_focus() {
        const page = open({ eventoId: 9 });
        const genero = field(page, "genero");
        mouseClick(genero);
        verify(genero.activeFocus);
        const scroller = control(page, "formScroller");
        mouseClick(scroller, 100, scroller.height - 20);
        verify(!genero.activeFocus);
    }

    function test_focused_field_scrolls_into_view_with_room_data() {
        return [
            { tag: "1280", width: 1280 },
            { tag: "480", width: 480 },
        ];
    }

    function test_focused_field_scrolls_into_view_with_room(data) {
        const page = open({ eventoId: 9 }, data.width);
        openStep(page, 3);
        const scroller = control(page, "formScroller");
        // Far enough down the step to need a move, with enough of the step under it for the room below.
        const last = field(page, "ancho_labelo_mm");
        last.forceActiveFocus();
        tryVerify(() => {
            const y = last.mapToItem(scroller, 0, 0).y;
            return y + last.height + 260 <= scroller.height + 1 && y >= 120 - 1;
        }, 2000);
        const first = field(page, "envergadura_mm");
        first.forceActiveFocus();
        tryVerify(() => first.mapToItem(scroller, 0, 0).y >= 120 - 1, 2000);
    }

    function markUnder(item) {
        return findAll(item.parent.parent, "fieldError").filter(mark => mark.visible).map(mark => mark.text);
    }

    // A field that cannot be sent is marked as the user leaves it; "Guardar" then sends nothing, opens
    // the first step holding a mark and says so.
    function test_bad_numbers_are_marked_and_stop_the_save() {
        const page = open({ eventoId: 9 });
        field(page, "genero").text = "Cattleya";
        openStep(page, 2);
        const botones = field(page, "cant_botones");
        mouseClick(botones);
        keyClick(Qt.Key_A);
        compare(markUnder(botones), []); // not while typing
        keyClick(Qt.Key_Tab);
        compare(markUnder(botones), ["Número"]);
        verify(botones.errorText === "Número");

        openStep(page, 1);
        const row = premioRows(page)[0];
        findChild(row, "premioSelector").activated(0); // Cultivo
        const score = findChild(row, "puntajeField");
        mouseClick(score);
        keyClick(Qt.Key_1);
        keyClick(Qt.Key_5);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_Return);
        verify(findChild(row, "puntajeError").visible);
        compare(findChild(row, "puntajeError").text, "Número entero de 0 a 100");

        openStep(page, 4);
        press(page, "continuar4");
        compare(backend.bodies().length, 0);
        compare(Notifier.message, "Revisa los campos marcados");
        compare(page.formState.currentStep, 1);
        score.text = "95";
        verify(!findChild(row, "puntajeError").visible);
        openStep(page, 4);
        press(page, "continuar4");
        compare(page.formState.currentStep, 2);
        botones.text = "";
        compare(markUnder(botones), []);
        backend.enqueue(200, '{"ok":true,"orquidea_id":41}');
        openStep(page, 4);
        press(page, "continuar4");
        tryVerify(() => backend.bodies().length === 1);
    }

    function test_leaving_asks_only_with_changes() {
        const dialogs = createTemporaryObject(dialogHostComponent, testCase);
        const page = open({ orquidea: { id: 12, genero: "Cattleya", premios: [{ premio: "Cultivo", puntaje: 80 }] } });
        verify(!page.handleBack());
        compare(dialogs.topDialog, null);
        field(page, "especie").text = "trianae";
        verify(page.handleBack());
        tryVerify(() => dialogs.topDialog !== null);
        compare(dialogs.topDialog.title, "¿Descartar los cambios?");
        mouseClick(findChild(dialogs.topDialog.footer, "cancelar"));
        tryVerify(() => dialogs.topDialog === null);
        compare(field(page, "especie").text, "trianae");
    }
}
