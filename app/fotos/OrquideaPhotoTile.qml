pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// One square tile of the photo grid with rounded corners (radius 18): the thumbnail opens the viewer;
// an administrator also gets a small delete button in the top right corner.
AbstractButton {
    id: root

    required property string url
    required property int cacheWidth
    required property bool admin
    // "Foto 3 de 12".
    property string accessibleName: "Ver foto"

    signal open
    signal remove

    objectName: "photoTile"
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName
    function accessiblePressAction() { KeyboardActivation.press(root); }
    onClicked: root.open()

    contentItem: OrquideaGridImage {
        url: root.url
        cacheWidth: root.cacheWidth
    }

    // Rounds the corners by covering them with the page colour: cheap, and it works with every
    // renderer (the inner edge of this frame is the tile's rounded outline).
    Rectangle {
        z: 1
        anchors.fill: parent
        anchors.margins: -7
        radius: 18 + 7
        color: "transparent"
        border.width: 7
        border.color: ZefaPalette.background
    }

    Rectangle {
        z: 1
        anchors.fill: parent
        radius: 18
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.accent
    }

    RoundButton {
        objectName: "removeFoto"
        z: 2
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        // The bin (18) with 6 around it, on black at 54 %.
        width: 30
        height: 30
        padding: 0
        visible: root.admin
        focusPolicy: Qt.StrongFocus
        text: "Eliminar foto"
        ToolTip.text: text
        ToolTip.visible: hovered || visualFocus
        ToolTip.delay: 600
        Accessible.name: text
        function accessiblePressAction() { root.remove(); }
        onClicked: root.remove()

        background: Rectangle {
            radius: width / 2
            color: Qt.rgba(0, 0, 0, parent.hovered ? 0.7 : 0.54)
        }

        contentItem: Item {
            ZefaIcon {
                anchors.centerIn: parent
                glyph: "delete"
                size: 18
                color: "white"
            }
        }
    }
}
