pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The page of one orchid entry: the header card with its actions, the history of its species, then its
// photos twelve at a time (the administrator's camera button at the bottom right). Content no wider than 1100, centred.
// Closes itself as saved after the entry was deleted; after an edit it hands the edited record back
// as it leaves.
Page {
    id: root

    // The entry's record, given by the page that opens this one.
    property var orquidea: ({})

    readonly property bool wide: WindowClass.isWide(Window.width)
    readonly property bool narrow: WindowClass.isNarrow(Window.width)
    readonly property OrquideaDetailScreenState screenState: detailState

    function handleBack(): bool {
        return detailState.handleBack();
    }

    OrquideaDetailScreenState {
        id: detailState

        orquidea: root.orquidea
    }

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: MainAppBar {
        wide: root.wide
        showBack: true
    }

    Item {
        id: body

        anchors.fill: parent

        // The page's teardown takes the parent away before this column goes.
        ColumnLayout {
            x: ((parent?.width ?? 0) - width) / 2
            width: Math.min(parent?.width ?? 0, 1100)
            height: parent?.height ?? 0
            spacing: 0

            OrquideaDetailHeader {
                Layout.fillWidth: true
                Layout.leftMargin: root.wide ? 24 : 16
                Layout.rightMargin: root.wide ? 24 : 16
                Layout.topMargin: 16
                Layout.bottomMargin: 8
                screenState: detailState
                narrow: root.narrow
            }

            HistorialEspecie {
                Layout.fillWidth: true
                Layout.leftMargin: root.wide ? 24 : 16
                Layout.rightMargin: root.wide ? 24 : 16
                Layout.bottomMargin: 8
                // Unfolded, it takes at most about half the page: the photos keep the rest.
                Layout.preferredHeight: implicitHeight
                Layout.maximumHeight: Math.max(240, body.height * 0.55)
                historial: detailState.historial
                narrow: root.narrow
                Component.onCompleted: detailState.mostrarHistorial()
            }

            FotoGrid {
                id: fotoGrid

                Layout.fillWidth: true
                Layout.fillHeight: true
                gridState: detailState.fotos
                narrowSpacing: 8
                buttonHost: body
            }
        }

        // Photos dropped anywhere on the page go to the entry, as on its grid.
        DropArea {
            id: pageDrop

            anchors.fill: parent
            enabled: fotoGrid.canAdd
            onEntered: drag => drag.accepted = drag.hasUrls
            onDropped: drop => {
                if (drop.hasUrls) {
                    detailState.fotos.subirFotos(drop.urls);
                    drop.accept(Qt.CopyAction);
                }
            }
        }

        FotoDropHint {
            anchors.fill: parent
            anchors.margins: 8
            shown: pageDrop.containsDrag
        }
    }
}
