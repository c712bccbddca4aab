pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The Galería tab: a progress indicator until the one load has finished, then every photo in pages of
// 50 (the shared photo grid with its pager) or "No hay imágenes en la galería". Up to 6 columns; the
// content stands centred, at most 1200 wide.
Item {
    id: root

    readonly property GaleriaScreenState screenState: tabState

    GaleriaScreenState {
        id: tabState
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !tabState.loaded
        running: visible
    }

    FotoGrid {
        id: grid

        anchors.fill: parent
        visible: tabState.loaded
        gridState: tabState.fotos
        emptyText: "No hay imágenes en la galería"
        maxContentWidth: 1200
        maxColumns: 6
        topMargin: 16
        bottomMargin: 16
    }

    Connections {
        target: tabState

        function onScrollToTopRequested() {
            grid.scrollToTop();
        }
    }
}
