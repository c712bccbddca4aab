import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The date and time pickers read in sentence case like the rest of the application: their title, the
// month and the "Cancel" and "OK" buttons, where the Material style would write them in capitals.
TestCase {
    id: testCase

    name: "Pickers"
    width: 800
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dateComponent

        DatePickerDialog {}
    }

    Component {
        id: timeComponent

        TimePickerDialog {}
    }

    function buttons(item) {
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            // Any kind of button (the style's own types are not all `instanceof AbstractButton`).
            if (node.checkable !== undefined && typeof node.text === "string" && node.text !== "")
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function expectAsWritten(button, text) {
        compare(button.text, text);
        compare(button.font.capitalization, Font.MixedCase, text);
        // The text the style draws: its icon label's, or the button's own label.
        const drawn = button.contentItem;
        if (drawn.font !== undefined)
            compare(drawn.font.capitalization, Font.MixedCase, text);
    }

    function test_sentence_case_data() {
        return [
            { tag: "date", component: dateComponent, title: "Select date" },
            { tag: "time", component: timeComponent, title: "Select time" },
        ];
    }

    function test_sentence_case(data) {
        const dialog = createTemporaryObject(data.component, testCase);
        if (data.tag === "date")
            dialog.openOn(2026, 3, 14);
        else
            dialog.openOn(9, 30);
        tryCompare(dialog, "opened", true);

        const title = findChild(dialog.header, "pickerTitle");
        compare(title.text, data.title);
        compare(title.font.capitalization, Font.MixedCase);

        const footer = [];
        for (let i = 0; i < dialog.footer.count; ++i)
            footer.push(dialog.footer.itemAt(i));
        compare(footer.length, 2);
        const texts = footer.map(button => button.text).sort();
        compare(texts, ["Cancel", "OK"]);
        for (const button of footer)
            expectAsWritten(button, button.text);

        if (data.tag === "date") {
            const month = buttons(dialog.contentItem).find(button => button.text.includes(" 2026"));
            verify(month !== undefined, "the month's title");
            expectAsWritten(month, month.text);
        }
        dialog.close();
    }
}
