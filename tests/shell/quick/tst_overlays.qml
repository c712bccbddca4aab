import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The view side of the navigation services: pages pushed and left, the shared confirmation, the master
// password dialog and the account sheet, each answering the state that opened it.
TestCase {
    id: testCase

    name: "Overlays"
    width: 800
    height: 700
    visible: true
    when: windowShown

    NavigatorHost {
        id: pages

        anchors.fill: parent
        initialItem: Item {
            property int backRequests: 0

            function handleBack(): bool {
                backRequests += 1;
                return true;
            }
        }
    }

    DialogHost {
        id: dialogs
    }

    SheetHost {
        id: sheet
    }

    TypeLoader {
        id: types
    }

    function findButton(item, text) {
        const stack = [item];
        while (stack.length > 0) {
            const next = stack.pop();
            if (next.text === text && next.clicked !== undefined)
                return next;
            for (let i = 0; i < next.children.length; ++i)
                stack.push(next.children[i]);
        }
        return null;
    }

    function expectAnswer(count) {
        tryCompare(services, "answers", count);
        return services.answer;
    }

    function test_every_opened_name_is_a_type_data() {
        return ["SettingsScreen", "LoginScreen", "AdminUsersScreen", "ConfirmDialog", "MessageDialog",
                "MasterPasswordDialog", "AdminUserSheet"].map(name => ({ tag: name, name: name }));
    }

    function test_every_opened_name_is_a_type(data) {
        const component = types.component(data.name);
        verify(component !== null);
        compare(component.status, Component.Ready);
    }

    function test_pages_answer_true_only_after_pop_true() {
        let count = services.answers;
        services.push("LoginScreen");
        tryCompare(pages, "depth", 2);
        Navigator.pop(true);
        compare(expectAnswer(++count), true);
        tryCompare(pages, "busy", false);

        services.push("SettingsScreen");
        tryCompare(pages, "depth", 2);
        tryCompare(pages, "busy", false);
        Navigator.requestBack();
        compare(expectAnswer(++count), false);
        tryCompare(pages, "depth", 1);
        tryCompare(pages, "busy", false);

        // The home page is asked first and may keep itself.
        Navigator.requestBack();
        compare(pages.currentItem.backRequests, 1);
        compare(pages.depth, 1);
    }

    function test_confirmation() {
        let count = services.answers;
        services.confirm("Eliminar usuario", "¿Eliminar definitivamente a \"Ana\"?");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        compare(dialogs.topDialog.title, "Eliminar usuario");
        mouseClick(findButton(dialogs.topDialog.footer, "Eliminar"));
        compare(expectAnswer(++count), true);

        services.confirm("Eliminar usuario", "¿Seguro?");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        mouseClick(findButton(dialogs.topDialog.footer, "Cancelar"));
        compare(expectAnswer(++count), false);

        services.confirm("Eliminar usuario", "¿Seguro?");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        keyClick(Qt.Key_Escape);
        compare(expectAnswer(++count), false);
        compare(dialogs.openCount, 0);
    }

    function test_master_password_answers_the_text_as_typed() {
        let count = services.answers;
        services.openDialog("MasterPasswordDialog");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        for (const character of " clave ")
            keyClick(character === " " ? Qt.Key_Space : character);
        mouseClick(findButton(dialogs.topDialog.footer, "Verificar"));
        compare(expectAnswer(++count), " clave ");

        // A new opening starts empty; "Cancelar" answers nothing.
        services.openDialog("MasterPasswordDialog");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        mouseClick(findButton(dialogs.topDialog.footer, "Verificar"));
        compare(expectAnswer(++count), "");
        services.openDialog("MasterPasswordDialog");
        tryVerify(() => dialogs.topDialog !== null && dialogs.topDialog.opened);
        mouseClick(findButton(dialogs.topDialog.footer, "Cancelar"));
        expectAnswer(++count);
        compare(services.answer, undefined);
    }

    function test_sheet_closes_outside_or_after_a_save() {
        let count = services.answers;
        services.openUserSheet();
        tryCompare(sheet, "opened", true);
        mouseClick(testCase, 400, 20);
        expectAnswer(++count);
        compare(services.answer, undefined);
        tryCompare(sheet, "visible", false);

        services.openUserSheet();
        tryCompare(sheet, "opened", true);
        services.reportSaved();
        compare(expectAnswer(++count), true);
    }
}
