import QtQuick
import QtTest
import Zefa
import Zefa.Core

// A field's label is gold whenever it floats above the text, focused or not, and muted while it stands
// in for an empty input.
TestCase {
    id: testCase

    name: "TextField"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: fieldComponent

        ZefaTextField {
            width: 300
            label: "Nombre"
        }
    }

    function test_label_colour_data() {
        return [
            { tag: "empty, unfocused", text: "", focused: false, floats: false },
            { tag: "empty, focused", text: "", focused: true, floats: true },
            { tag: "filled, unfocused", text: "Ana", focused: false, floats: true },
            { tag: "filled, focused", text: "Ana", focused: true, floats: true },
        ];
    }

    function test_label_colour(data) {
        const field = createTemporaryObject(fieldComponent, testCase, { text: data.text });
        if (data.focused)
            field.forceActiveFocus();
        compare(field.activeFocus, data.focused);
        const label = findChild(field, "fieldLabel");
        tryCompare(label.font, "pixelSize", data.floats ? 12 : 16);
        verify(Qt.colorEqual(label.color, data.floats ? ZefaPalette.accent : ZefaPalette.muted),
               "label colour " + label.color);
    }
}
