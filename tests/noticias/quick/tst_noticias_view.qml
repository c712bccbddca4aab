import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// What a visitor and an administrator see in the news tab, and the reading dialog.
TestCase {
    id: testCase

    name: "NoticiasView"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string noticias: JSON.stringify({ items: [
        { id: 2, titulo: "Segunda", publicado_at: "2024-05-10 08:00:00",
          // An address nobody answers: the thumbnail fails without reaching the scripted server.
          body_html: "<p><em>Por Ana</em></p>\n<p><img src=\"https://127.0.0.1:9/a.jpg\" /></p>\n<p>Hola</p>" },
        { id: "x", titulo: "Sin id", resumen: "Breve", fecha: "2023-01-02" },
        { id: 1, titulo: "Primera", fecha: null, publicado_at: "2024-03-07 18:30:00", body_html: "<p>Uno</p>" }] })

    Component {
        id: screenComponent

        Item {
            property alias screen: screen
            property alias dialogs: dialogs

            anchors.fill: parent

            NoticiasScreen {
                id: screen

                anchors.fill: parent
            }

            DialogHost {
                id: dialogs
            }
        }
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
        const found = [];
        const walk = node => {
            if (!node || !node.visible)
                return;
            if (node.objectName === objectName)
                found.push(node);
            const children = node.children;
            for (let i = 0; i < (children?.length ?? 0); ++i)
                walk(children[i]);
        };
        walk(item);
        return found;
    }

    function open(width, list) {
        testCase.width = width;
        backend.reset();
        backend.enqueue(200, list ?? noticias);
        const host = createTemporaryObject(screenComponent, testCase);
        tryVerify(() => host.screen.screenState.noticias.hasValue);
        return host;
    }

    function cleanup() {
        backend.logout();
    }

    function test_aVisitorReadsCards() {
        const host = open(1280);
        const screen = host.screen;
        tryVerify(() => named(screen, "noticiaCard").length === 3);
        verify(shown(screen, "Segunda").length === 1);
        verify(shown(screen, "Por Ana").length === 1);
        verify(shown(screen, "10/05/2024").length === 1);
        verify(shown(screen, "07/03/2024").length === 1);
        verify(shown(screen, "02/01/2023").length === 1);
        verify(shown(screen, "Breve").length === 1);
        compare(shown(screen, "Nueva noticia").length, 0);
        compare(shown(screen, "Editar noticia").length, 0);
        compare(shown(screen, "Eliminar noticia").length, 0);
    }

    function test_administratorControlsFollowTheSession() {
        const host = open(1280);
        const screen = host.screen;
        tryVerify(() => named(screen, "noticiaCard").length === 3);
        verify(backend.login());
        tryVerify(() => shown(screen, "Nueva noticia").length > 0);
        // Only the posts with a usable id get the buttons.
        compare(shown(screen, "Editar noticia").length, 2);
        compare(shown(screen, "Eliminar noticia").length, 2);
        backend.logout();
        tryVerify(() => shown(screen, "Nueva noticia").length === 0);
        compare(shown(screen, "Editar noticia").length, 0);
        compare(shown(screen, "Eliminar noticia").length, 0);
    }

    function test_emptyListStillOffersANewPost() {
        testCase.width = 480;
        backend.reset();
        verify(backend.login());
        backend.enqueue(200, JSON.stringify({ items: [] }));
        const host = createTemporaryObject(screenComponent, testCase);
        tryVerify(() => shown(host.screen, "No hay noticias publicadas").length === 1);
        verify(shown(host.screen, "Nueva noticia").length > 0);
    }

    function test_failureTextInPlaceOfTheList() {
        const host = open(1280, "{}");
        backend.reset();
        backend.enqueue(500, JSON.stringify({ error: "Base de datos caida" }));
        backend.enqueue(500, JSON.stringify({ error: "Base de datos caida" }));
        host.screen.screenState.reload();
        tryVerify(() => shown(host.screen, "Base de datos caida").length === 1);
        compare(named(host.screen, "noticiaCard").length, 0);
    }

    function test_thumbnailAndPreviewFollowTheWidth_data() {
        return [
            { tag: "wide", width: 1000, thumb: 130, lines: 10, margin: 24 },
            { tag: "narrow", width: 480, thumb: 92, lines: 8, margin: 16 }
        ];
    }

    function test_thumbnailAndPreviewFollowTheWidth(data) {
        const host = open(data.width);
        tryVerify(() => named(host.screen, "noticiaCard").length === 3);
        const card = named(host.screen, "noticiaCard")[0];
        const cardWidth = Math.min(data.width - 2 * data.margin, 980);
        compare(card.width, cardWidth);
        compare(card.mapToItem(host.screen, 0, 0).x, (data.width - cardWidth) / 2);
        const thumb = card.contentItem.children[0];
        compare(thumb.width, data.thumb);
        compare(thumb.height, data.thumb);
        const preview = shown(card, "Hola")[0];
        compare(preview.maximumLineCount, data.lines);
    }

    function test_cardsStayWithin980() {
        const host = open(1900);
        tryVerify(() => named(host.screen, "noticiaCard").length === 3);
        const card = named(host.screen, "noticiaCard")[0];
        compare(card.width, 980);
        compare(card.mapToItem(host.screen, 0, 0).x, (1900 - 980) / 2);
    }

    function test_readingAPost() {
        const host = open(1280);
        tryVerify(() => named(host.screen, "noticiaCard").length === 3);
        backend.enqueue(200, JSON.stringify({ item: {
            id: 2, titulo: "Segunda", publicado_at: "2024-05-10 08:00:00",
            body_html: "<p><em>Por Ana</em></p>\n<p><img src=\"https://127.0.0.1:9/a.jpg\" /></p>" } }));
        mouseClick(named(host.screen, "noticiaCard")[0], 400, 20);
        verify(host.screen.screenState.opening);
        // Only the spinner over the dimmed window: no panel around it.
        const progress = Array.from(host.screen.data).find(part => part.objectName === "openingProgress");
        verify(progress.visible);
        compare(progress.background, null);
        verify(progress.contentItem.running);
        tryVerify(() => host.dialogs.topDialog !== null);
        const dialog = host.dialogs.topDialog;
        compare(dialog.title, "Segunda");
        compare(dialog.availableWidth, 560);
        verify(shown(dialog.contentItem, "2024-05-10 08:00:00").length === 1);
        verify(shown(dialog.contentItem, "Por Ana").length === 1);
        verify(shown(dialog.contentItem, "Sin contenido").length === 1);
        compare(named(dialog.contentItem, "readingImage")[0].height, 180);
        mouseClick(shown(dialog.footer, "Cerrar")[0]);
        tryVerify(() => host.dialogs.topDialog === null);
    }

    function test_aPostWithoutIdDoesNotOpen() {
        const host = open(1280);
        tryVerify(() => named(host.screen, "noticiaCard").length === 3);
        mouseClick(named(host.screen, "noticiaCard")[1], 400, 20);
        wait(50);
        verify(!host.screen.screenState.opening);
        compare(backend.requests(), ["GET posts_list.php"]);
    }
}
