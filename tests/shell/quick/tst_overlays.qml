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

    NotificationBar {
        id: bar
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

    // A clean run prints no warnings (binding loops in the dialogs, pages or hosts among them).
    function init() {
        failOnWarning(/.?/);
    }

    function settle() {
        tryCompare(pages, "busy", false);
    }

    function test_pages_answer_true_only_when_closed_as_saved() {
        let count = services.answers;
        services.push("LoginScreen");
        tryCompare(pages, "depth", 2);
        Navigator.close(pages.currentItem, true);
        compare(expectAnswer(++count), true);
        settle();

        services.push("SettingsScreen");
        tryCompare(pages, "depth", 2);
        settle();
        Navigator.requestBack();
        compare(expectAnswer(++count), false);
        tryCompare(pages, "depth", 1);
        settle();

        // The home page is asked first and may keep itself.
        const backRequests = pages.currentItem.backRequests;
        Navigator.requestBack();
        compare(pages.currentItem.backRequests, backRequests + 1);
        compare(pages.depth, 1);
    }

    function test_a_page_closes_itself_not_the_top() {
        let count = services.answers;
        services.push("SettingsScreen");
        tryCompare(pages, "depth", 2);
        const settings = pages.currentItem;
        services.push("LoginScreen");
        tryCompare(pages, "depth", 3);
        settle();
        const login = pages.currentItem;

        // The covered page closes from its C++ state: exactly it goes, the top page stays as it was.
        Navigator.close(settings.screenState, true);
        compare(expectAnswer(++count), true);
        compare(pages.depth, 2);
        verify(pages.currentItem === login);
        verify(login.visible);
        settle();

        // An object in no page shown closes nothing.
        Navigator.close(testCase, true);
        compare(pages.depth, 2);

        // A page's own back control asks its own page.
        Navigator.requestBack(login.screenState);
        compare(expectAnswer(++count), false);
        tryCompare(pages, "depth", 1);
        settle();
    }

    function test_an_edited_record_travels_back() {
        let count = services.answers;
        services.pushForResult("SettingsScreen");
        tryCompare(pages, "depth", 2);
        settle();
        Navigator.close(pages.currentItem, { saved: true, record: { id: 4, especie: "Nueva", premios: [1, 2] } });
        const answer = expectAnswer(++count);
        compare(answer.saved, true);
        compare(answer.record.especie, "Nueva");
        compare(answer.record.premios, [1, 2]);
        settle();

        services.pushForResult("SettingsScreen");
        tryCompare(pages, "depth", 2);
        Navigator.requestBack();
        compare(expectAnswer(++count).saved, false);
        settle();
    }

    function test_mouse_back_button_reaches_every_page() {
        let count = services.answers;
        for (const name of ["SettingsScreen", "EventoFormScreen", "LoginScreen"]) {
            services.push(name);
            tryCompare(pages, "depth", 2);
            settle();
            const page = pages.currentItem;
            mousePress(page, page.width / 2, page.height / 2, Qt.BackButton);
            mouseRelease(page, page.width / 2, page.height / 2, Qt.BackButton);
            compare(expectAnswer(++count), false, name);
            tryCompare(pages, "depth", 1);
            settle();
        }
        // On the home page it goes to the home page's back handler.
        const backRequests = pages.currentItem.backRequests;
        mousePress(pages, 20, 20, Qt.BackButton);
        mouseRelease(pages, 20, 20, Qt.BackButton);
        compare(pages.currentItem.backRequests, backRequests + 1);
    }

    function test_notification_keeps_the_save_button_clear() {
        services.push("EventoFormScreen");
        tryCompare(pages, "depth", 2);
        settle();
        const page = pages.currentItem;
        const save = findButton(page, "Guardar");
        const bottomBefore = save.mapToItem(null, 0, save.height).y;

        Notifier.notify(page, "Nombre y fecha requeridos\nen dos líneas");
        tryCompare(bar, "opened", true);
        verify(Notifier.occupiedHeight > 0);
        tryVerify(() => save.mapToItem(null, 0, save.height).y <= bar.y, 2000,
                  "Guardar ends at " + save.mapToItem(null, 0, save.height).y + ", the bar starts at " + bar.y);

        Notifier.dismiss();
        compare(Notifier.occupiedHeight, 0);
        tryCompare(bar, "visible", false);
        compare(save.mapToItem(null, 0, save.height).y, bottomBefore);
        Navigator.requestBack();
        tryCompare(pages, "depth", 1);
        settle();
    }

    function test_notification_keeps_the_sheet_save_button_clear() {
        let count = services.answers;
        services.openUserSheet();
        tryCompare(sheet, "opened", true);
        Notifier.notify(sheet, "El correo ya existe");
        tryCompare(bar, "opened", true);
        const save = findButton(sheet.contentItem, "Guardar");
        tryVerify(() => save.mapToItem(null, 0, save.height).y <= bar.y, 2000,
                  "Guardar ends at " + save.mapToItem(null, 0, save.height).y + ", the bar starts at " + bar.y);
        Notifier.dismiss();
        keyClick(Qt.Key_Escape);
        expectAnswer(++count);
        tryCompare(sheet, "visible", false);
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
