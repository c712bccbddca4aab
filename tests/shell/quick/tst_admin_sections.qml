import QtQuick
import QtTest
import Zefa

// Administrator-only parts of the settings page appear and disappear with the session, on a page that
// stays open.
TestCase {
    id: testCase

    name: "AdminSections"
    width: 480
    height: 900
    visible: true
    when: windowShown

    Component {
        id: settingsComponent

        SettingsScreen {
            width: 480
            height: 900
        }
    }

    function cleanup() {
        backend.logout();
    }

    function test_sections_follow_login_and_logout() {
        backend.logout();
        const page = createTemporaryObject(settingsComponent, testCase);
        const administration = findChild(page, "administracion");
        const login = findChild(page, "loginEntry");
        const logout = findChild(page, "logoutEntry");
        const status = findChild(page, "statusTitle");

        verify(!administration.visible);
        verify(login.visible);
        verify(!logout.visible);
        compare(status.text, "Modo visitante");

        verify(backend.login());
        tryCompare(administration, "visible", true);
        verify(!login.visible);
        verify(logout.visible);
        compare(status.text, "Administrador activo");
        // Between "Cuenta" and "General".
        const cuenta = findChild(page, "cuentaTitle");
        const general = findChild(page, "generalTitle");
        waitForRendering(page);
        verify(administration.y > cuenta.y);
        verify(administration.y < general.y);

        backend.logout();
        tryCompare(administration, "visible", false);
        verify(login.visible);
        compare(status.text, "Modo visitante");
    }

    function test_section_titles_in_capitals() {
        const page = createTemporaryObject(settingsComponent, testCase);
        compare(findChild(page, "cuentaTitle").text, "CUENTA");
        compare(findChild(page, "generalTitle").text, "GENERAL");
        const administration = findChild(page, "administracion");
        compare(administration.children[0].text, "ADMINISTRACIÓN");
    }
}
