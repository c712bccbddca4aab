pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The app bar of a pushed page: the back control and the page's title, on the page background.
Rectangle {
    id: root

    required property string title

    implicitHeight: 56
    color: ZefaPalette.background

    // As a page's header, the page takes this title: screen readers announce the page by it.
    Binding {
        target: root.parent
        property: "title"
        value: root.title
        when: root.parent instanceof Page
    }

    ZefaIconButton {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        tip: "Back"
        onClicked: Navigator.requestBack(root)
    }

    Label {
        x: 72
        width: parent.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: ZefaPalette.text
        font.pixelSize: 22
        Accessible.role: Accessible.Heading
    }
}
