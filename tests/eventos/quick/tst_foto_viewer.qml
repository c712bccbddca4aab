import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The photo viewer: chrome toggle, "Ver orquidea" only with an entry, "Reintentar". (The double-tap
// zoom's maths is tested in tst_zoom_pan.)
TestCase {
    id: testCase

    name: "FotoViewer"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: viewerComponent

        OrquideaFotoViewerScreen {
            width: 800
            height: 600
        }
    }

    function find(item, predicate) {
        if (!item)
            return null;
        if (predicate(item))
            return item;
        const children = item.children;
        for (let i = 0; i < (children?.length ?? 0); ++i) {
            const found = find(children[i], predicate);
            if (found)
                return found;
        }
        return null;
    }

    function button(viewer, text) {
        return find(viewer, node => node.text === text && node.clicked !== undefined);
    }

    function test_withoutEntryThereIsNoVerOrquidea() {
        const viewer = createTemporaryObject(viewerComponent, testCase, { imageUrl: "file:///etc/hostname" });
        verify(!button(viewer, "Ver orquidea").visible);
        // Not an http or https address: the failure view at once, with its retry button.
        tryVerify(() => button(viewer, "Reintentar")?.visible === true);
    }

    function test_tapTogglesTheChrome() {
        const viewer = createTemporaryObject(viewerComponent, testCase,
                                             { imageUrl: "file:///none.jpg", title: "", orquideaId: 7 });
        const ver = button(viewer, "Ver orquidea");
        verify(ver.visible && ver.enabled);
        const image = find(viewer, node => node.objectName === "viewerImage");
        mouseClick(image, 400, 300);
        tryVerify(() => !ver.enabled); // hidden after the double-click interval
        tryCompare(ver, "opacity", 0);
        // While hidden, a click where the button was reaches the image (and shows the chrome again).
        // (the delay moves the event clock past the double-click interval)
        mouseClick(viewer, 400, 600 - 16 - ver.height / 2, Qt.LeftButton, Qt.NoModifier, 1000);
        tryVerify(() => ver.enabled);
    }
}
