pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The Noticias tab: the society's news posts as cards in the server's order; a click opens the post in
// the reading dialog. An administrator also gets "Nueva noticia" and, on each card, edit and delete;
// those controls follow the session at once.
Item {
    id: root

    readonly property NoticiasScreenState screenState: tabState
    readonly property real windowWidth: Window.width

    NoticiasScreenState {
        id: tabState
    }

    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: tabState.noticias.failed
        text: tabState.noticias.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ZefaPalette.text
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: tabState.noticias.waiting
        running: visible
    }

    Label {
        anchors.centerIn: parent
        visible: tabState.empty
        text: "No hay noticias publicadas"
        textFormat: Text.PlainText
        color: ZefaPalette.muted
        font.pixelSize: 16
    }

    ListView {
        id: list

        readonly property real sideMargin: NoticiasLayout.sideMargin(root.windowWidth)

        objectName: "noticiasList"
        anchors.fill: parent
        visible: tabState.noticias.hasValue
        model: tabState.cards
        spacing: NoticiasLayout.cardSpacing
        topMargin: NoticiasLayout.listTopMargin
        bottomMargin: NoticiasLayout.listBottomMargin
        clip: true
        reuseItems: false
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: slot

            required property int index
            required property string titulo
            required property string fecha
            required property string autorLine
            required property string preview
            required property string imagen
            required property bool hasImagen
            required property bool hasId

            width: list.width
            implicitHeight: card.implicitHeight

            NoticiaCard {
                id: card

                x: (slot.width - width) / 2
                width: Math.min(slot.width - 2 * list.sideMargin, NoticiasLayout.listMaxWidth)
                titulo: slot.titulo
                fecha: slot.fecha
                autorLine: slot.autorLine
                preview: slot.preview
                imagen: slot.imagen
                hasImagen: slot.hasImagen
                hasId: slot.hasId
                windowWidth: root.windowWidth
                admin: AuthProvider.isAdmin
                onOpen: tabState.openDetail(slot.index)
                onEdit: tabState.editNoticia(slot.index)
                onRemove: tabState.deleteNoticia(slot.index)
            }
        }
    }

    NoticiasFab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + Notifier.occupiedHeight
        visible: AuthProvider.isAdmin
        onClicked: tabState.createNoticia()
    }

    // While a post is fetched for reading: a modal progress indicator, alone over the dimmed window (no
    // panel around it), that a click outside does not close.
    Popup {
        objectName: "openingProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: tabState.opening
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: null
        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.54)
        }

        contentItem: BusyIndicator {
            running: tabState.opening
        }
    }
}
