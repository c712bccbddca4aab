import QtQuick
import QtQuick.Controls
import QtTest
import Zefa
import Zefa.Core

// The bar across the window while saved answers are shown: there only then, read by a screen reader,
// and its "Reintentar" reached with the keyboard before the page.
TestCase {
    id: testCase

    name: "OfflineBar"
    width: 480
    height: 300
    visible: true
    when: windowShown

    Column {
        anchors.fill: parent

        OfflineBar {
            id: bar

            width: parent.width
        }

        Button {
            id: pageButton

            text: "En la página"
            focus: true
        }
    }

    function findChild(item, name) {
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    function cleanup() {
        services.answeredByServer();
    }

    function test_shownOnlyWhileSavedAnswersAre() {
        compare(bar.visible, false);
        compare(bar.height, 0);
        services.answeredFromStore(Date.UTC(2026, 2, 14, 10, 22));
        tryCompare(bar, "visible", true);
        verify(bar.height > 0);
        const message = findChild(bar, "offlineMessage");
        verify(message.text.startsWith("Sin conexión — datos guardados el "), message.text);
        verify(/\d\d\/\d\d\/\d{4} \d\d:\d\d$/.test(message.text), message.text);
        compare(message.textFormat, Text.PlainText);
        compare(bar.Accessible.role, Accessible.AlertMessage);
        compare(bar.Accessible.name, message.text);
        services.answeredByServer();
        tryCompare(bar, "visible", false);
        compare(bar.height, 0);
    }

    function test_retryIsReachedWithTheKeyboard() {
        services.answeredFromStore(Date.UTC(2026, 2, 14, 10, 22));
        tryCompare(bar, "visible", true);
        const retry = findChild(bar, "offlineRetry");
        compare(retry.text, "Reintentar");
        compare(retry.Accessible.name, "Reintentar");
        pageButton.forceActiveFocus();
        keyClick(Qt.Key_Backtab);
        verify(retry.activeFocus, "Shift+Tab from the page reaches Reintentar");
    }
}
