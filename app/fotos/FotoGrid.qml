pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The application's photo grid, bound to a FotoGridState: a progress indicator on the first load, the
// empty text, or square tiles (columns by the width, decoded at the tile's physical width) with
// "Cargar mas (n)" or the pager under them. An administrator gets a delete button on each tile and, when
// the state allows uploads, the floating camera button (placed in `buttonHost`) with the desktop's file
// chooser (several files at once), files and folders dropped on the grid, Ctrl+V for the clipboard's
// image, and the entry's upload queue under the grid. The screen that shows it sets the measures that
// differ between screens.
Item {
    id: root

    required property FotoGridState gridState
    property string emptyText: "Esta orquídea aún no tiene fotos"
    /// The grid is never wider than this (the gallery: 1200); it stands centred.
    property real maxContentWidth: 1100
    /// 4 in the events tab and the entry page, 6 in the gallery.
    property int maxColumns: 4
    /// The gap between tiles on a narrow window (the entry page: 8).
    property real narrowSpacing: 14
    property real topMargin: 16
    /// Room under the last row, clear of the floating button (the gallery: 16).
    property real bottomMargin: 120
    /// Where the floating upload button stands, 16 from its bottom right corner.
    property Item buttonHost: root

    readonly property bool admin: AuthProvider.isAdmin && gridState.editable
    /// Photos can be added here now: where the camera button shows.
    readonly property bool canAdd: visible && AuthProvider.isAdmin && gridState.canUpload

    /// Brings the grid back to its first row (nothing while the grid is not shown).
    function scrollToTop() {
        if (grid.visible)
            scrollBack.restart();
    }

    // Another page is seen from its first row, once its tiles have been laid out.
    Connections {
        target: root.gridState

        function onPageShown() {
            pageLaidOut.arm();
        }
    }

    AfterNextFrame {
        id: pageLaidOut

        item: root
        onFired: root.scrollToTop()
    }

    PhotoGridLayout {
        id: geometry

        availableWidth: root.width
        windowWidth: root.Window.width
        // The screen's ratio follows the window to another screen; it includes QT_SCALE_FACTOR.
        devicePixelRatio: root.Screen.devicePixelRatio
        maxContentWidth: root.maxContentWidth
        maxColumns: root.maxColumns
        narrowSpacing: root.narrowSpacing
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.gridState.loading
        running: visible
    }

    Label {
        anchors.centerIn: parent
        visible: !root.gridState.loading && root.gridState.totalCount === 0
        text: root.emptyText
        textFormat: Text.PlainText
        color: ZefaPalette.muted
    }

    ColumnLayout {
        width: geometry.gridWidth
        height: parent.height - (uploadList.visible ? uploadList.height + uploadList.anchors.bottomMargin : 0)
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !root.gridState.loading && root.gridState.totalCount > 0
        spacing: 0

        GridView {
            id: grid

            objectName: "photoGrid"

            Layout.fillHeight: true
            Layout.leftMargin: geometry.margin
            // One spacing more than the tiles take, so the last column's gap fits inside the grid.
            Layout.preferredWidth: Math.max(0, geometry.gridWidth - 2 * geometry.margin + geometry.spacing)
            clip: true
            topMargin: root.topMargin
            bottomMargin: root.bottomMargin
            cellWidth: geometry.tileSize + geometry.spacing
            cellHeight: cellWidth
            cacheBuffer: geometry.cacheExtent
            boundsBehavior: Flickable.StopAtBounds
            model: root.gridState.fotos
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Fotos"

            NumberAnimation {
                id: scrollBack

                target: grid
                property: "contentY"
                to: grid.originY - grid.topMargin
                duration: 220
                easing.type: Easing.OutCubic
            }

            // The tile's `url` comes from the row of the same name.
            delegate: OrquideaPhotoTile {
                required property int index

                width: geometry.tileSize
                height: geometry.tileSize
                cacheWidth: geometry.decodeWidth
                admin: root.admin
                accessibleName: root.gridState.tileName(index, root.gridState.totalCount)
                onOpen: root.gridState.openFoto(index)
                onRemove: root.gridState.deleteFoto(index)
            }
        }

        // Under the grid, 16 clear of the sides and 12 above the bottom.
        Button {
            objectName: "cargarMas"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.max(0, geometry.gridWidth - 32)
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            visible: root.gridState.loadMoreLabel !== ""
            text: root.gridState.loadMoreLabel
            font.capitalization: Font.MixedCase
            icon.source: "image://assets/icons/expand_more"
            icon.color: ZefaPalette.accent
            onClicked: root.gridState.loadMore()
            Accessible.name: text

            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: parent.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                border.color: parent.visualFocus ? ZefaPalette.accent : ZefaPalette.muted
                border.width: parent.visualFocus ? 2 : 1
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            Layout.bottomMargin: 18
            visible: root.gridState.paging === FotoGridState.Pages && root.gridState.pageCount > 1
            spacing: 8

            ZefaIconButton {
                iconName: "chevron_left"
                tip: "Anterior"
                enabled: root.gridState.page > 0
                onClicked: root.gridState.goToPage(root.gridState.page - 1)
            }

            Label {
                text: root.gridState.pageLabel
                color: ZefaPalette.text
            }

            ZefaIconButton {
                iconName: "chevron_right"
                tip: "Siguiente"
                enabled: root.gridState.page < root.gridState.pageCount - 1
                onClicked: root.gridState.goToPage(root.gridState.page + 1)
            }
        }
    }

    FotoUploadList {
        id: uploadList

        objectName: "uploadList"
        anchors.bottom: parent.bottom
        // Above the notification bar while it shows, so that the end-of-queue notice hides no row.
        anchors.bottomMargin: 8 + Notifier.occupiedHeight
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, geometry.gridWidth - 2 * geometry.margin)
        queue: root.gridState.uploads
        visible: root.admin && queue !== null && queue.count > 0
    }

    // Files and folders dragged from the file manager.
    DropArea {
        id: dropArea

        objectName: "fotoDropArea"
        anchors.fill: parent
        enabled: root.canAdd
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (drop.hasUrls) {
                root.gridState.subirFotos(drop.urls);
                drop.accept(Qt.CopyAction);
            }
        }
    }

    FotoDropHint {
        anchors.fill: parent
        shown: dropArea.containsDrag
    }

    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: root.canAdd
        onActivated: root.gridState.pegarImagen()
    }

    FotoUploadButton {
        parent: root.buttonHost
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + Notifier.occupiedHeight + (uploadList.visible ? uploadList.height + 8 : 0)
        // Placed outside the grid: it follows the grid's own visibility explicitly.
        visible: root.canAdd
        onClicked: fileDialog.open()
    }

    // The desktop's own chooser (through the desktop portal where one runs), else Qt's.
    FileDialog {
        id: fileDialog

        title: "Elegir fotos"
        fileMode: FileDialog.OpenFiles
        acceptLabel: "Abrir"
        rejectLabel: "Cancelar"
        nameFilters: ["Imágenes (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.tif *.tiff *.heic)", "Todos los archivos (*)"]
        onAccepted: root.gridState.subirFotos(selectedFiles)
    }
}
