pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa
import Zefa.Core

// The administrator's floating button of the events tab: a new exhibition (years and a year's list) or
// "Agregar orquídea" (an exhibition). With an entry selected the photo grid has its own upload button.
RoundButton {
    id: root

    required property EventosScreenState screenState

    readonly property int level: screenState.level
    readonly property bool extended: level === EventosScreenState.Evento
    readonly property string tip: extended ? "Agregar orquídea" : "Crear evento"

    width: extended ? implicitWidth : 56
    implicitWidth: leftPadding + contentItem.implicitWidth + rightPadding
    height: 56
    leftPadding: extended ? 18 : 16
    rightPadding: extended ? 22 : 16
    radius: extended ? 16 : 28
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.StrongFocus
    text: tip
    Material.foreground: "black"
    ToolTip.text: tip
    ToolTip.visible: !extended && (hovered || visualFocus)
    ToolTip.delay: 600
    Accessible.name: tip
    function accessiblePressAction() { KeyboardActivation.press(root); }

    onClicked: extended ? screenState.addOrquidea() : screenState.createEvento()

    background: Rectangle {
        radius: root.radius
        color: ZefaPalette.accent
        opacity: root.down ? 0.85 : (root.hovered ? 0.93 : 1)
        border.width: root.visualFocus ? 2 : 0
        border.color: ZefaPalette.text
    }

    contentItem: Row {
        spacing: 8

        ZefaIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "add"
            color: "black"
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.extended
            text: root.tip
            textFormat: Text.PlainText
            color: "black"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
}
