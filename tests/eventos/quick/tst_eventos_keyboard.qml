import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The events tab from the keyboard: Enter or Space on a card opens its level, and the focus lands on
// that level's first row, shown as focused; back leaves the level the same way.
TestCase {
    id: testCase

    name: "EventosKeyboard"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string eventos: JSON.stringify({ items: [
        { id: 1, nombre: "Expo Otoño", fecha: "2023-03-01", lugar: "Quito" },
        { id: 2, nombre: "Expo 2024", fecha: "2024-05-10" },
        { id: 3, nombre: "Feria", fecha: "2023-11-20" }] })
    readonly property string orquideas: JSON.stringify({ items: [
        { id: 10, genero: "Cattleya", especie: "trianae", propietario_nombre: "Ana", numero_registro: "R-7" },
        { id: 11, genero: "Masdevallia", especie: "veitchiana" }] })

    Component {
        id: screenComponent

        EventosScreen {
            anchors.fill: parent
        }
    }

    function focused(screen) {
        return screen.Window.activeFocusItem;
    }

    // The card or row of the tab whose title is `title`.
    function row(screen, title) {
        let found = null;
        const walk = node => {
            if (!node || !node.visible || found)
                return;
            if (node.title === title && node instanceof ItemDelegate)
                found = node;
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(screen);
        return found;
    }

    function openScreen() {
        backend.reset();
        backend.enqueue(200, eventos);
        const screen = createTemporaryObject(screenComponent, testCase);
        tryVerify(() => row(screen, "2023") !== null);
        return screen;
    }

    function test_focus_follows_the_level() {
        const screen = openScreen();
        row(screen, "2024").forceActiveFocus(Qt.TabFocusReason);
        // Tab order: the year cards one after another.
        keyClick(Qt.Key_Tab);
        compare(focused(screen).title, "2023");

        keyClick(Qt.Key_Return);
        compare(screen.screenState.level, EventosScreenState.YearEventos);
        tryVerify(() => focused(screen)?.title === "Expo Otoño");
        verify(focused(screen).visualFocus);

        // The entries arrive after the level opened: the focus holds on the level's first control,
        // then moves to the first entry.
        backend.enqueue(200, orquideas);
        keyClick(Qt.Key_Space);
        compare(screen.screenState.level, EventosScreenState.Evento);
        tryVerify(() => focused(screen)?.title === "Cattleya trianae");
        verify(focused(screen).visualFocus);

        verify(screen.handleBack());
        tryVerify(() => focused(screen)?.title === "Expo Otoño");
        verify(screen.handleBack());
        tryVerify(() => focused(screen)?.title === "2024");
    }

    function test_mouse_opened_level_takes_focus_without_showing_it() {
        const screen = openScreen();
        mouseClick(row(screen, "2023"));
        tryVerify(() => focused(screen)?.title === "Expo Otoño");
        verify(!focused(screen).visualFocus);
    }
}
