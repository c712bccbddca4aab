import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// Under the Material style buttons would read in capitals ("REINTENTAR"): the application's buttons read
// as written, and the filled one is semi-bold unless told otherwise.
TestCase {
    id: testCase

    name: "Buttons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: goldComponent

        GoldButton {}
    }

    Component {
        id: textComponent

        ZefaTextButton {}
    }

    Component {
        id: boldComponent

        GoldButton {
            font.weight: Font.Bold
        }
    }

    // The item that draws a button's text: GoldButton's own label, or the text of the style's icon label.
    function textItem(button) {
        return button.contentItem.children[0];
    }

    function test_text_as_written_data() {
        return [
            { tag: "filled", component: goldComponent, text: "Guardar" },
            { tag: "text", component: textComponent, text: "Reintentar" },
        ];
    }

    function test_text_as_written(data) {
        const button = createTemporaryObject(data.component, testCase, { text: data.text });
        compare(button.font.capitalization, Font.MixedCase);
        compare(textItem(button).font.capitalization, Font.MixedCase);
        compare(textItem(button).text, data.text);
    }

    function test_filled_button_weight() {
        const guardar = createTemporaryObject(goldComponent, testCase, { text: "Guardar" });
        compare(textItem(guardar).font.weight, Font.DemiBold);
        compare(textItem(guardar).font.pixelSize, 16);
        const entrar = createTemporaryObject(boldComponent, testCase, { text: "Entrar" });
        compare(textItem(entrar).font.weight, Font.Bold);
    }
}
