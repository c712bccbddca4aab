pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The entry's photos: a progress indicator on the first load, "Esta orquídea aún no tiene fotos", or the
// grid of square tiles (2, 3 or 4 columns by the width) with "Cargar mas (n)" under it while photos
// remain hidden.
Item {
    id: root

    required property EventosScreenState screenState
    required property bool wide

    PhotoGridLayout {
        id: geometry

        availableWidth: root.width
        windowWidth: root.Window.width
        devicePixelRatio: root.Window.window?.devicePixelRatio ?? 1
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.screenState.loadingFotos
        running: visible
    }

    Label {
        anchors.centerIn: parent
        visible: !root.screenState.loadingFotos && root.screenState.fotoCount === 0
        text: "Esta orquídea aún no tiene fotos"
        color: ZefaPalette.muted
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !root.screenState.loadingFotos && root.screenState.fotoCount > 0
        spacing: 8

        GridView {
            id: grid

            objectName: "photoGrid"

            Layout.fillHeight: true
            Layout.leftMargin: geometry.margin
            // One spacing more than the tiles take, so the last column's gap fits inside the grid.
            Layout.preferredWidth: Math.max(0, root.width - 2 * geometry.margin + geometry.spacing)
            clip: true
            topMargin: 16
            bottomMargin: 120
            cellWidth: geometry.tileSize + geometry.spacing
            cellHeight: cellWidth
            cacheBuffer: geometry.cacheExtent
            boundsBehavior: Flickable.StopAtBounds
            model: root.screenState.visibleFotos
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Fotos"

            delegate: OrquideaPhotoTile {
                required property var modelData
                required property int index

                width: geometry.tileSize
                height: geometry.tileSize
                url: modelData.url
                cacheWidth: geometry.decodeWidth
                admin: AuthProvider.isAdmin
                onOpen: root.screenState.openFoto(index)
                onRemove: root.screenState.deleteFoto(index)
            }
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            visible: root.screenState.loadMoreLabel !== ""
            text: root.screenState.loadMoreLabel
            font.capitalization: Font.MixedCase
            flat: false
            highlighted: false
            icon.source: "qrc:/qt/qml/Zefa/assets/icons/expand_more.svg"
            icon.color: ZefaPalette.accent
            onClicked: root.screenState.loadMoreFotos()
            Accessible.name: text

            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: parent.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                border.color: parent.visualFocus ? ZefaPalette.accent : ZefaPalette.muted
                border.width: parent.visualFocus ? 2 : 1
            }
        }
    }
}
