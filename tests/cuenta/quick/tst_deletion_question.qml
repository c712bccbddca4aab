import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The question before a deletion: "Eliminar" is a filled button unless the caller asks for two text
// buttons (the administrator accounts); the buttons read as written; a long question scrolls.
TestCase {
    id: testCase

    name: "DeletionQuestion"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: questionComponent

        ConfirmDialog {
            title: "Eliminar usuario"
            message: "¿Eliminar definitivamente a \"Ana\"?"
        }
    }

    function test_eliminar_button_data() {
        return [
            { tag: "filled", filled: true },
            { tag: "text buttons", filled: false },
        ];
    }

    function test_eliminar_button(data) {
        const dialog = createTemporaryObject(questionComponent, testCase, { filledConfirm: data.filled });
        dialog.open();
        tryCompare(dialog, "opened", true);
        const filled = findChild(dialog.footer, "eliminarFilled");
        const text = findChild(dialog.footer, "eliminarText");
        const cancelar = findChild(dialog.footer, "cancelar");
        compare(filled.visible, data.filled);
        compare(text.visible, !data.filled);
        compare(cancelar.flat, true);
        compare(cancelar.font.capitalization, Font.MixedCase);
        const eliminar = data.filled ? filled : text;
        compare(eliminar.font.capitalization, Font.MixedCase);
        verify(eliminar.x > cancelar.x);

        const closed = signalSpy.createObject(testCase, { target: dialog, signalName: "closed" });
        mouseClick(eliminar);
        closed.wait();
        compare(dialog.answer, true);
    }

    // A long question on a short window: the dialog stays inside the window with its buttons in reach,
    // and the question scrolls (here with the keyboard).
    function test_long_message_scrolls_inside_the_window() {
        const question = "Se eliminaran tambien sus orquideas, premios y fotos. ".repeat(80);
        const dialog = createTemporaryObject(questionComponent, testCase, { message: question });
        dialog.open();
        tryCompare(dialog, "opened", true);
        verify(dialog.height <= testCase.height - 48 + 0.5, "dialog " + dialog.height + " high");
        const eliminar = findChild(dialog.footer, "eliminarFilled");
        const bottom = eliminar.mapToItem(null, 0, eliminar.height).y;
        verify(bottom <= testCase.height, "Eliminar ends at " + bottom);

        const message = dialog.contentItem;
        compare(message.objectName, "message");
        verify(message.scrolls);
        const bar = message.ScrollBar.vertical;
        compare(bar.position, 0);
        message.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_PageDown);
        verify(bar.position > 0);

        const closed = signalSpy.createObject(testCase, { target: dialog, signalName: "closed" });
        mouseClick(eliminar);
        closed.wait();
        compare(dialog.answer, true);
    }

    Component {
        id: signalSpy

        SignalSpy {}
    }
}
