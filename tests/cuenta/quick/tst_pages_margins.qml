import QtQuick
import QtQuick.Controls
import QtTest
import Zefa

// The settings list and the account rows keep 16 at the sides at every width, wide windows included.
TestCase {
    id: testCase

    name: "PageMargins"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: settingsComponent

        SettingsScreen {}
    }

    Component {
        id: accountsComponent

        AdminUsersScreen {}
    }

    readonly property string twoAccounts:
        '{"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":4,"nombre":"Beto","email":"b@x"}]}'

    function init() {
        backend.reset();
    }

    function test_margins_data() {
        return [
            { tag: "1280", width: 1280 },
            { tag: "480", width: 480 },
        ];
    }

    function test_margins(data) {
        const settings = createTemporaryObject(settingsComponent, testCase, { width: data.width, height: 800 });
        const list = findChild(settings, "settingsList");
        tryCompare(list, "width", data.width - 32);
        compare(list.mapToItem(settings, 0, 0).x, 16);

        backend.enqueue(200, twoAccounts);
        const accounts = createTemporaryObject(accountsComponent, testCase, { width: data.width, height: 800 });
        const rows = findChild(accounts, "usersList");
        tryCompare(rows, "visible", true);
        tryVerify(() => rows.itemAtIndex(1) !== null);
        for (let i = 0; i < 2; ++i) {
            const row = rows.itemAtIndex(i);
            compare(row.mapToItem(accounts, 0, 0).x, 16);
            compare(row.width, data.width - 32);
        }
    }

    // A reload keeps the delegates of the rows that stay.
    function test_reload_keeps_rows() {
        backend.enqueue(200, twoAccounts);
        const accounts = createTemporaryObject(accountsComponent, testCase, { width: 480, height: 800 });
        const rows = findChild(accounts, "usersList");
        tryVerify(() => rows.visible && rows.itemAtIndex(1) !== null);
        const ana = rows.itemAtIndex(0);
        const beto = rows.itemAtIndex(1);

        backend.enqueue(200, '{"items":[{"id":3,"nombre":"Ana","email":"a@x"},{"id":5,"nombre":"Caro","email":"c@x"},'
                             + '{"id":4,"nombre":"Beto","email":"beto@x"}]}');
        accounts.screenState.loadUsers();
        tryVerify(() => rows.visible && rows.count === 3);
        tryVerify(() => rows.itemAtIndex(2) !== null);
        verify(rows.itemAtIndex(0) === ana);
        verify(rows.itemAtIndex(2) === beto);
        compare(beto.email, "beto@x");
        compare(rows.itemAtIndex(1).nombre, "Caro");
    }
}
