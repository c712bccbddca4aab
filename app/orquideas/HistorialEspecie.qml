pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// "Historial de la especie" on an entry's page: a heading that folds the section away, then why there
// is no history, or this entry against the median of the others for the measurement chosen, the chart
// of that measurement over the years and the other entries, newest exhibition first (a row opens its
// entry). While reading, a progress line; after a failed read a quiet line with "Reintentar".
// The list is one stop of the Tab key: the arrows move along it, Enter or Space opens the row.
Pane {
    id: root

    required property HistorialEspecieState historial
    required property bool narrow
    /// Whether the section is unfolded (the heading toggles it).
    property bool abierto: true

    padding: 14

    background: Rectangle {
        radius: 18
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        ItemDelegate {
            id: titulo

            objectName: "historialTitulo"
            Layout.fillWidth: true
            topPadding: 4
            bottomPadding: 4
            leftPadding: 0
            focusPolicy: Qt.StrongFocus
            text: "Historial de la especie"
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.description: root.abierto ? "Desplegado" : "Plegado"
            Accessible.checkable: true
            Accessible.checked: root.abierto
            function accessiblePressAction() { KeyboardActivation.press(titulo); }
            onClicked: root.abierto = !root.abierto

            contentItem: RowLayout {
                spacing: 8

                Label {
                    Layout.fillWidth: true
                    text: titulo.text + (root.historial.filas.count > 0 ? " (" + root.historial.filas.count + ")" : "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZefaPalette.text
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Heading
                }

                BusyIndicator {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    visible: root.historial.cargando
                    running: visible
                    Accessible.ignored: true
                }

                ZefaIcon {
                    glyph: "expand_more"
                    rotation: root.abierto ? 180 : 0
                    color: ZefaPalette.muted
                }
            }
        }

        Label {
            objectName: "historialAviso"
            Layout.fillWidth: true
            visible: root.abierto && root.historial.aviso !== ""
            text: root.historial.aviso
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.muted
        }

        Label {
            Layout.fillWidth: true
            visible: root.abierto && root.historial.cargando
            text: root.historial.progreso
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZefaPalette.muted
            font.pixelSize: 12
        }

        GridLayout {
            Layout.fillWidth: true
            visible: root.abierto && root.historial.filas.count > 0
            columns: root.narrow ? 1 : 2
            columnSpacing: 12
            rowSpacing: 4

            Label {
                objectName: "historialComparacion"
                Layout.fillWidth: true
                text: root.historial.comparacion
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZefaPalette.text
                font.pixelSize: 14
            }

            ComboBox {
                objectName: "historialMedida"
                Layout.preferredWidth: root.narrow ? -1 : 280
                Layout.fillWidth: root.narrow
                model: root.historial.medidas
                currentIndex: root.historial.medidaIndice
                onActivated: index => root.historial.medidaIndice = index
                Accessible.name: "Medida comparada: " + displayText
            }
        }

        HistorialGrafico {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            visible: root.abierto && root.historial.filas.count > 0
            historial: root.historial
        }

        ListView {
            id: lista

            objectName: "historialLista"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            visible: root.abierto && count > 0
            clip: true
            model: root.historial.filas
            activeFocusOnTab: true
            keyNavigationEnabled: true
            currentIndex: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Otras inscripciones de la especie"

            delegate: HistorialFila {
                width: lista.width
                narrow: root.narrow
                enfocada: lista.activeFocus && ListView.isCurrentItem
                focus: ListView.isCurrentItem
                onAbrir: root.historial.abrir(index)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: root.abierto && root.historial.fallo !== ""
            spacing: 8

            Label {
                objectName: "historialFallo"
                Layout.fillWidth: true
                text: root.historial.fallo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZefaPalette.muted
            }

            ZefaTextButton {
                text: "Reintentar"
                onClicked: root.historial.reintentar()
            }
        }
    }
}
