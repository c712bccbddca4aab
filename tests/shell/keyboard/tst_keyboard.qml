import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core
import ZefaTest

// Buttons and cards answer Enter, Space and a screen reader's press action alike, with the names a
// screen reader reads; the window's shortcuts reach the tabs, the search field, back and quit.
TestCase {
    id: testCase

    name: "Keyboard"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: goldButton

        GoldButton { text: "Guardar" }
    }

    Component {
        id: textButton

        ZefaTextButton { text: "Cancelar" }
    }

    Component {
        id: iconButton

        ZefaIconButton { iconName: "edit"; tip: "Editar evento" }
    }

    Component {
        id: card

        EventosCard { glyph: "calendar"; title: "2024"; subtitle: "3 eventos" }
    }

    Component {
        id: railItem

        SidebarItem { iconName: "photo"; label: "Galería"; selected: false }
    }

    Component {
        id: photoTile

        OrquideaPhotoTile {
            width: 160
            height: 160
            url: ""
            cacheWidth: 180
            admin: true
            accessibleName: "Foto 1 de 3"
        }
    }

    Component {
        id: roundButton

        FotoUploadButton {}
    }

    Component {
        id: switchRow

        ZefaSwitchRow { text: "Usuario activo" }
    }

    Component {
        id: passwordField

        ZefaTextField { label: "Contraseña"; secret: true }
    }

    Component {
        id: shortcutsComponent

        Item {
            readonly property alias layout: layout
            readonly property alias keys: keys

            MainLayoutState {
                id: layout
            }

            AppShortcuts {
                id: keys

                layoutState: layout
            }
        }
    }

    SignalSpy {
        id: clicks

        signalName: "clicked"
    }

    SignalSpy {
        id: backRequests

        target: Navigator
        signalName: "backRequested"
    }

    // Shortcuts reach only the active window.
    function init() {
        tryVerify(() => testCase.Window.active);
    }

    function test_buttons_data() {
        return [
            { tag: "GoldButton", component: goldButton, name: "Guardar" },
            { tag: "ZefaTextButton", component: textButton, name: "Cancelar" },
            { tag: "ZefaIconButton", component: iconButton, name: "Editar evento" },
            { tag: "EventosCard", component: card, name: "2024, 3 eventos" },
            { tag: "SidebarItem", component: railItem, name: "Galería" },
            { tag: "OrquideaPhotoTile", component: photoTile, name: "Foto 1 de 3" },
            { tag: "FotoUploadButton", component: roundButton, name: "Subir foto" }
        ];
    }

    function test_buttons(data) {
        const button = createTemporaryObject(data.component, testCase);
        clicks.clear();
        clicks.target = button;
        button.forceActiveFocus(Qt.TabFocusReason);
        verify(button.activeFocus);
        verify(button.visualFocus, "the focus is shown");

        keyClick(Qt.Key_Return);
        compare(clicks.count, 1, "Return");
        keyClick(Qt.Key_Enter, Qt.KeypadModifier);
        compare(clicks.count, 2, "Enter");
        keyClick(Qt.Key_Space);
        compare(clicks.count, 3, "Space");
        // Enter with a modifier is some other shortcut's.
        keyClick(Qt.Key_Return, Qt.ControlModifier);
        compare(clicks.count, 3, "Ctrl+Return");

        compare(Accessibility.name(button), data.name);
        // Offered once: a screen reader would otherwise list "Press" twice.
        compare(Accessibility.pressActions(button), 1);
        verify(Accessibility.press(button));
        tryCompare(clicks, "count", 4);
    }

    // The bin on a photo tile is a button of its own: one press action, which asks to delete the photo.
    function test_photo_tile_bin() {
        const tile = createTemporaryObject(photoTile, testCase);
        const bin = findChild(tile, "removeFoto");
        verify(bin);
        compare(Accessibility.name(bin), "Eliminar foto");
        compare(Accessibility.pressActions(bin), 1);
        const removes = createTemporaryObject(spyComponent, testCase, { target: tile });
        removes.signalName = "remove";
        verify(Accessibility.press(bin));
        tryCompare(removes, "count", 1);
    }

    function test_disabled_button_ignores_enter_and_press() {
        const button = createTemporaryObject(goldButton, testCase, { busy: true });
        clicks.clear();
        clicks.target = button;
        button.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        Accessibility.press(button);
        wait(20);
        compare(clicks.count, 0);
    }

    function test_switch_row_announces_its_name_and_state() {
        const row = createTemporaryObject(switchRow, testCase);
        compare(Accessibility.name(row), "Usuario activo");
        // Qt 6.4 keeps a SwitchDelegate's own role (a list item); its on/off state is what it announces.
        verify(Accessibility.state(row).checkable);
        verify(!row.checked);
        verify(Accessibility.press(row));
        tryCompare(row, "checked", true);
        verify(Accessibility.state(row).checked);
        row.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        compare(row.checked, false);
    }

    function test_password_field_keeps_its_name_while_hidden() {
        const field = createTemporaryObject(passwordField, testCase);
        field.forceActiveFocus();
        keyClick(Qt.Key_S);
        keyClick(Qt.Key_E);
        compare(Accessibility.name(field), "Contraseña");
        verify(Accessibility.state(field).passwordEdit);
        field.revealed = true;
        compare(Accessibility.name(field), "Contraseña");
        verify(!Accessibility.state(field).passwordEdit);
    }

    function test_tab_shortcuts() {
        const host = createTemporaryObject(shortcutsComponent, testCase);
        compare(host.layout.currentIndex, 0);
        keySequence("Ctrl+2");
        compare(host.layout.currentIndex, 1);
        keySequence("Ctrl+4");
        compare(host.layout.currentIndex, 3);
        keySequence("Ctrl+3");
        compare(host.layout.currentIndex, 2);
        keySequence("Ctrl+1");
        compare(host.layout.currentIndex, 0);
        verify(host.layout.isVisited(1) && host.layout.isVisited(2) && host.layout.isVisited(3));

        // Not while a page is pushed above the tabs, nor while a dialog is open.
        host.keys.tabsShown = false;
        keySequence("Ctrl+2");
        compare(host.layout.currentIndex, 0);
        host.keys.tabsShown = true;
        host.keys.overlaysClosed = false;
        keySequence("Ctrl+2");
        compare(host.layout.currentIndex, 0);
    }

    function test_find_goes_to_the_search_field_as_a_long_press() {
        const host = createTemporaryObject(shortcutsComponent, testCase);
        const frames = createTemporaryObject(spyComponent, testCase, { target: host.layout });
        keySequence(StandardKey.Find);
        compare(host.layout.currentIndex, 3);
        // The search field is focused after the next frame, when the tab's screen exists.
        compare(frames.count, 1);
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "afterFrameRequested"
        }
    }

    function test_back_and_quit() {
        const host = createTemporaryObject(shortcutsComponent, testCase);
        const quits = createTemporaryObject(spyComponent, testCase, { target: host.keys, signalName: "quitRequested" });
        backRequests.clear();
        keyClick(Qt.Key_Escape);
        compare(backRequests.count, 1, "Escape");
        keyClick(Qt.Key_Left, Qt.AltModifier);
        compare(backRequests.count, 2, "Alt+Left");
        host.keys.overlaysClosed = false;
        keyClick(Qt.Key_Escape);
        compare(backRequests.count, 2, "Escape with a dialog open is the dialog's");

        keySequence("Ctrl+Q");
        compare(quits.count, 1);
    }
}
