pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One exhibition as a page of its own (opened from a search result with its id, title and subtitle):
// the header card, then its entries; an administrator also gets "Agregar orquidea" at the bottom
// right. Closes itself as saved after the exhibition was edited or deleted.
Page {
    id: root

    // Given by the page that opens this one.
    property int id: -1
    property string titulo: ""
    property string subtitulo: ""

    readonly property bool wide: WindowClass.isWide(Window.width)
    readonly property EventoDetailScreenState screenState: detailState

    EventoDetailScreenState {
        id: detailState

        eventoId: root.id
        titulo: root.titulo
        subtitulo: root.subtitulo
    }

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: MainAppBar {
        wide: root.wide
        showBack: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        EventoDetailHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            screenState: detailState
        }

        EventoDetailList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            screenState: detailState
        }
    }

    RoundButton {
        id: agregar

        objectName: "agregarOrquidea"

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + Notifier.occupiedHeight
        visible: AuthProvider.isAdmin
        height: 56
        leftPadding: 18
        rightPadding: 22
        radius: 16
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        focusPolicy: Qt.StrongFocus
        text: "Agregar orquidea"
        Material.foreground: "black"
        Accessible.name: text
        function accessiblePressAction() { KeyboardActivation.press(agregar); }
        onClicked: detailState.addOrquidea()

        background: Rectangle {
            radius: 16
            color: ZefaPalette.accent
            opacity: parent.down ? 0.85 : (parent.hovered ? 0.93 : 1)
            border.width: parent.visualFocus ? 2 : 0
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
                text: "Agregar orquidea"
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }
}
