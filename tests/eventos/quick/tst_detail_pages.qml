import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// What a visitor and an administrator see on an orchid entry's page and on an exhibition's page.
TestCase {
    id: testCase

    name: "DetailPages"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property var cattleya: ({ id: 10, genero: "Cattleya", especie: "trianae",
                                       propietario_nombre: "Ana", numero_registro: "R-7" })

    function fotos(count) {
        const items = [];
        for (let i = 0; i < count; ++i)
            // An address nobody answers: the thumbnails fail without reaching the scripted server.
            items.push({ id: 100 + i, file_path: "https://127.0.0.1:9/f" + i + ".jpg" });
        return JSON.stringify({ items: items });
    }

    Component {
        id: orquideaPage

        OrquideaDetailScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: eventoPage

        EventoDetailScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: hostComponent

        NavigatorHost {
            anchors.fill: parent
        }
    }

    Component {
        id: dialogHostComponent

        DialogHost {}
    }

    // Items shown under `item` whose text (or tooltip) is `text`.
    function shown(item, text) {
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (node.text === text || node.tip === text)
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function named(item, objectName) {
        let found = null;
        const walk = node => {
            if (!node || found)
                return;
            if (node.objectName === objectName)
                found = node;
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function openOrquidea(width, record, photos) {
        testCase.width = width;
        backend.reset();
        backend.enqueue(200, fotos(photos));
        const page = createTemporaryObject(orquideaPage, testCase, { orquidea: record });
        tryVerify(() => !page.screenState.fotos.loading);
        // The species' history reads after the photos (nothing scripted: its reads fail quietly).
        tryVerify(() => !page.screenState.historial.cargando);
        return page;
    }

    function openEvento(width, subtitulo, entries) {
        testCase.width = width;
        backend.reset();
        backend.enqueue(200, JSON.stringify({ items: entries }));
        const page = createTemporaryObject(eventoPage, testCase,
                                           { id: 1, titulo: "Expo Otoño", subtitulo: subtitulo });
        tryVerify(() => page.screenState.orquideas.hasValue);
        return page;
    }

    function cleanup() {
        backend.logout();
    }

    function test_orquideaPageForAVisitorThenAnAdministrator() {
        const page = openOrquidea(1280, cattleya, 30);
        compare(backend.requests(), ["GET orquidea_fotos_list.php?orquidea_id=10", "GET eventos_list.php"]);
        verify(named(page, "historialFallo").visible);
        verify(named(page, "wideHeader").visible);
        verify(!named(page, "narrowHeader").visible);
        verify(shown(page, "Cattleya trianae").length === 1);
        verify(shown(page, "Ana").length === 1);
        verify(shown(page, "Registro: R-7").length === 1);
        verify(shown(page, "Información completa").length === 1);
        verify(shown(page, "Premios").length === 1);
        verify(shown(page, "Cargar mas (18)").length > 0);
        compare(shown(page, "Editar orquídea").length, 0);
        compare(shown(page, "Eliminar orquídea").length, 0);
        compare(shown(page, "Subir foto").length, 0);
        compare(shown(page, "Eliminar foto").length, 0);
        // Logging in elsewhere adds the administrator's controls without leaving the page.
        verify(backend.login());
        tryVerify(() => shown(page, "Editar orquídea").length === 1);
        verify(shown(page, "Eliminar orquídea").length === 1);
        verify(shown(page, "Subir foto").length === 1);
        verify(shown(page, "Eliminar foto").length > 0);
        const grid = named(page, "photoGrid");
        compare(Math.round(grid.width / grid.cellWidth), 4);
        backend.logout();
        tryVerify(() => shown(page, "Subir foto").length === 0);
    }

    // The species' history under the header: the other entry with its exhibition, awards and
    // measurements, the comparison, and the list reached by the keyboard, where Space opens the entry.
    function test_orquideaPageShowsTheSpeciesHistory() {
        testCase.width = 1280;
        backend.reset();
        const host = createTemporaryObject(hostComponent, testCase);
        backend.enqueue(200, fotos(0));
        backend.enqueue(200, JSON.stringify({ items: [{ id: 1, nombre: "Expo Otoño", fecha: "2024-05-01" }] }));
        const otra = { id: 11, genero: "cattleya", especie: " Triánae", clon: "Alba", propietario_nombre: "Luis",
                       envergadura_mm: 90 };
        backend.enqueue(200, JSON.stringify({ items: [cattleya, otra] }));
        backend.enqueue(200, JSON.stringify(Object.assign({ premios: [{ premio: "Cultivo", puntaje: 88 }] }, otra)));
        Navigator.open("OrquideaDetailScreen", { orquidea: Object.assign({ evento_id: 1, envergadura_mm: 99 }, cattleya) });
        tryVerify(() => host.currentItem?.screenState?.historial !== undefined && !host.busy);
        const page = host.currentItem;
        tryVerify(() => !page.screenState.historial.cargando && page.screenState.historial.filas.count === 1);
        verify(shown(page, "Expo Otoño").length === 1);
        verify(shown(page, "01/05/2024").length === 1);
        verify(shown(page, "Alba · Luis").length === 1);
        tryVerify(() => shown(page, "Cultivo 88").length === 1);
        verify(shown(page, "Envergadura (mm): 90").length === 1);
        compare(named(page, "historialComparacion").text, "10 % mayor que la otra inscripción");
        verify(!named(page, "historialFallo").visible);

        const lista = named(page, "historialLista");
        lista.forceActiveFocus();
        keyClick(Qt.Key_Space);
        tryVerify(() => host.currentItem !== page && !host.busy);
        compare(host.currentItem.orquidea.id, 11);
        Navigator.requestBack();
        tryVerify(() => host.currentItem === page && !host.busy);
        // Folding the section away.
        named(page, "historialTitulo").clicked();
        verify(!lista.visible);
    }

    function test_orquideaPageNarrowStacksTheHeader() {
        const page = openOrquidea(480, { id: 11, genero: " ", numero_registro: "" }, 0);
        verify(named(page, "narrowHeader").visible);
        verify(!named(page, "wideHeader").visible);
        // No name: "Orquidea" on a narrow window; no owner, no pill.
        verify(shown(page, "Orquidea").length > 0);
        compare(shown(page, "Registro: ").length, 0);
        verify(shown(page, "Esta orquídea aún no tiene fotos").length === 1);
        verify(backend.login());
        tryVerify(() => shown(page, "Eliminar orquídea").length === 1);
    }

    // On a wider window a long owner wraps onto more lines, whole, instead of being cut.
    function test_orquideaPageWideWrapsALongOwner() {
        const owner = "Asociación Ecuatoriana de Orquideología, filial de Quito, en nombre de la familia "
                      + "Rodríguez Villavicencio y de sus herederos, con domicilio en la avenida de los Shyris "
                      + "y calle Naciones Unidas, edificio Torres del Norte, tercer piso";
        const page = openOrquidea(1280, { id: 12, genero: "Masdevallia", propietario_nombre: owner }, 0);
        const label = named(page, "wideOwner");
        verify(label.visible);
        compare(label.text, owner);
        verify(label.lineCount > 1, label.lineCount + " line(s)");
        verify(!label.truncated);
        verify(label.height >= label.implicitHeight - 0.5);
    }

    function test_orquideaPageWideWithoutANameShowsAnEmptyTitle() {
        const page = openOrquidea(700, { id: 11 }, 3);
        verify(named(page, "wideHeader").visible);
        compare(shown(page, "Orquidea").length, 0);
        const grid = named(page, "photoGrid");
        compare(Math.round(grid.width / grid.cellWidth), 3);
    }

    function test_eventoPageForAVisitorThenAnAdministrator() {
        const page = openEvento(1280, "2023-03-01", [
            { id: 10, genero: "Cattleya", especie: "trianae", propietario_nombre: "Ana" },
            { id: 11 }]);
        compare(backend.requests(), ["GET orquideas_list_by_event.php?evento_id=1"]);
        verify(shown(page, "Expo Otoño").length > 0);
        verify(named(page, "subtituloChip").visible);
        verify(shown(page, "2023-03-01").length === 1);
        tryVerify(() => shown(page, "Cattleya trianae").length === 1);
        verify(shown(page, "Ana").length === 1);
        compare(shown(page, "Editar evento").length, 0);
        compare(shown(page, "Eliminar evento").length, 0);
        compare(shown(page, "Eliminar orquidea").length, 0);
        compare(shown(page, "Agregar orquidea").length, 0);
        verify(backend.login());
        tryVerify(() => shown(page, "Agregar orquidea").length > 0);
        verify(shown(page, "Editar evento").length === 1);
        verify(shown(page, "Eliminar evento").length === 1);
        compare(shown(page, "Eliminar orquidea").length, 2);
        backend.logout();
        tryVerify(() => shown(page, "Eliminar orquidea").length === 0);
    }

    function test_eventoPageWithoutEntriesOrSubtitle() {
        const page = openEvento(480, "   ", []);
        verify(!named(page, "subtituloChip").visible);
        verify(shown(page, "Expo Otoño").length > 0);
        verify(shown(page, "No hay orquideas registradas en este evento.").length === 1);
    }

    // The pages behind the buttons are the real ones, opened by name: the exhibition page opens the
    // entry's page, the viewer's "Ver orquidea" too, and the entry page's pencil opens the entry form.
    function test_pagesOpenedByNameAreTheRealPages() {
        testCase.width = 1280;
        backend.reset();
        const host = createTemporaryObject(hostComponent, testCase);
        backend.enqueue(200, JSON.stringify({ items: [cattleya] }));
        Navigator.open("EventoDetailScreen", { id: 1, titulo: "Expo Otoño", subtitulo: "" });
        tryVerify(() => host.currentItem?.screenState?.orquideas?.hasValue ?? false);
        const eventoPage = host.currentItem;
        backend.enqueue(200, fotos(2));
        eventoPage.screenState.openOrquidea(0);
        tryVerify(() => host.currentItem !== eventoPage && !host.busy);
        const orquideaPage = host.currentItem;
        compare(orquideaPage.screenState.displayName, "Cattleya trianae");
        tryVerify(() => !orquideaPage.screenState.fotos.loading);
        tryVerify(() => !orquideaPage.screenState.historial.cargando);
        compare(orquideaPage.screenState.fotos.totalCount, 2);

        // The entry form, given the full record.
        verify(backend.login());
        backend.enqueue(200, JSON.stringify(Object.assign({ premios: [] }, cattleya)));
        shown(orquideaPage, "Editar orquídea")[0].clicked();
        tryVerify(() => host.currentItem !== orquideaPage && !host.busy, 5000, backend.requests().join("; "));
        compare(host.currentItem.orquidea.genero, "Cattleya");
        Navigator.requestBack();
        tryVerify(() => host.currentItem === orquideaPage && !host.busy);
        Navigator.requestBack();
        tryVerify(() => host.currentItem === eventoPage && !host.busy);

        // The viewer's "Ver orquidea".
        Navigator.open("OrquideaFotoViewerScreen", { imageUrl: "https://127.0.0.1:9/f.jpg", title: "Cattleya",
                                                      orquideaId: 10 });
        tryVerify(() => host.currentItem !== eventoPage && !host.busy);
        const viewer = host.currentItem;
        backend.reset(); // an empty response cache: the entry is read from the server again
        backend.enqueue(200, JSON.stringify(cattleya));
        backend.enqueue(200, fotos(0));
        mouseClick(shown(viewer, "Ver orquidea")[0]);
        tryVerify(() => host.currentItem !== viewer && !host.busy);
        compare(host.currentItem.screenState.displayName, "Cattleya trianae");
        Navigator.requestBack();
        tryVerify(() => host.currentItem === viewer && !host.busy);
        Navigator.requestBack();
        tryVerify(() => host.currentItem === eventoPage && !host.busy);
        Navigator.requestBack();
        tryVerify(() => host.depth === 0);
    }

    // The exhibition form and the entry form: leaving with changes asks "¿Descartar los cambios?";
    // "Seguir editando" keeps the page and its input, "Descartar" closes it with no result.
    function test_formsAskBeforeDiscardingChanges_data() {
        return [
            { tag: "evento", page: "EventoFormScreen", properties: { eventoId: 3, nombre: "Expo", lugar: "", fecha: "2024-05-01" },
              field: "nombreField" },
            { tag: "orquidea", page: "OrquideaFormStepperScreen", properties: { eventoId: 3 }, field: "campo_genero" },
        ];
    }

    function test_formsAskBeforeDiscardingChanges(data) {
        testCase.width = 1280;
        backend.reset();
        const host = createTemporaryObject(hostComponent, testCase);
        const dialogs = createTemporaryObject(dialogHostComponent, testCase);
        // Unchanged: closes at once.
        Navigator.open(data.page, data.properties);
        tryVerify(() => host.depth === 1 && !host.busy);
        Navigator.requestBack();
        tryVerify(() => host.depth === 0 && !host.busy);
        compare(dialogs.topDialog, null);

        Navigator.open(data.page, data.properties);
        tryVerify(() => host.depth === 1 && !host.busy);
        const input = named(host.currentItem, data.field);
        mouseClick(input);
        keyClick(Qt.Key_X);
        for (const answer of ["cancelar", "eliminarFilled"]) {
            Navigator.requestBack();
            tryVerify(() => dialogs.topDialog !== null);
            compare(dialogs.topDialog.title, "¿Descartar los cambios?");
            const button = findChild(dialogs.topDialog.footer, answer);
            compare(button.text, answer === "cancelar" ? "Seguir editando" : "Descartar");
            mouseClick(button);
            tryVerify(() => dialogs.topDialog === null);
            tryVerify(() => !host.busy);
            if (answer === "cancelar") {
                compare(host.depth, 1);
                verify(input.text.includes("x"));
            }
        }
        compare(host.depth, 0);
    }
}
