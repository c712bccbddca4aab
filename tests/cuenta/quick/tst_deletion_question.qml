import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The question before a deletion: "Eliminar" is a filled button unless the caller asks for two text
// buttons (the administrator accounts); the buttons read as written.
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

    Component {
        id: signalSpy

        SignalSpy {}
    }
}
