pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa
import Zefa.Core

// The administrator's floating button of the events tab: a new exhibition (years and a year's list),
// "Agregar orquídea" (an exhibition), or a photo upload (an entry; busy while it runs).
RoundButton {
    id: root

    required property EventosScreenState screenState

    signal chooseFile

    readonly property int level: screenState.level
    readonly property bool extended: level === EventosScreenState.Evento
    readonly property bool uploading: level === EventosScreenState.Orquidea && screenState.uploadingFoto
    readonly property string tip: {
        switch (level) {
        case EventosScreenState.Evento:
            return "Agregar orquídea";
        case EventosScreenState.Orquidea:
            return "Subir foto";
        default:
            return "Crear evento";
        }
    }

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
    enabled: !uploading
    focusPolicy: Qt.StrongFocus
    text: tip
    Material.foreground: "black"
    ToolTip.text: tip
    ToolTip.visible: !extended && (hovered || visualFocus)
    ToolTip.delay: 600
    Accessible.name: tip

    onClicked: {
        switch (level) {
        case EventosScreenState.Evento:
            screenState.addOrquidea();
            break;
        case EventosScreenState.Orquidea:
            root.chooseFile();
            break;
        default:
            screenState.createEvento();
        }
    }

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
            glyph: root.level === EventosScreenState.Orquidea ? "add_a_photo" : "add"
            color: "black"
            visible: !root.uploading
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

    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 24
        padding: 0
        visible: root.uploading
        running: visible
        Material.accent: "black"
    }
}
