pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The text of a question or a notice in a dialog. A long one scrolls inside the dialog (wheel, drag,
// the scroll bar, or the arrow and page keys once Tab has reached it), so the dialog never outgrows the
// window and its buttons stay in reach.
ScrollView {
    id: root

    property alias text: label.text
    readonly property bool scrolls: contentHeight > availableHeight + 0.5

    implicitHeight: label.implicitHeight
    contentWidth: availableWidth
    clip: true
    activeFocusOnTab: scrolls
    ScrollBar.vertical.policy: scrolls ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    Keys.onUpPressed: ScrollBar.vertical.decrease()
    Keys.onDownPressed: ScrollBar.vertical.increase()
    Keys.onPressed: event => {
        const page = ScrollBar.vertical.size;
        if (event.key === Qt.Key_PageUp)
            ScrollBar.vertical.position = Math.max(0, ScrollBar.vertical.position - page);
        else if (event.key === Qt.Key_PageDown)
            ScrollBar.vertical.position = Math.min(1 - page, ScrollBar.vertical.position + page);
        else
            return;
        event.accepted = true;
    }

    Label {
        id: label

        width: root.availableWidth
        // Room for the scroll bar beside the text.
        rightPadding: 12
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.muted
        font.pixelSize: 15
    }
}
