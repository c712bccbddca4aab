pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The "Documentos" page of an exhibition (eventoId) or of a whole year (anio): the reading of every
// entry's full record with its progress, the documents to save (each through the desktop's file
// chooser), and the statistics with their numbers beside each chart.
Page {
    id: root

    // Given by the page that opens this one: an exhibition, or a year.
    property int eventoId: 0
    property int anio: 0

    readonly property DocumentosScreenState screenState: pageState

    DocumentosScreenState {
        id: pageState

        eventoId: root.eventoId
        anio: root.anio
    }

    Component.onCompleted: pageState.cargar()

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: "Documentos"
    }

    QtObject {
        id: _private

        property string clave: ""

        function elegirArchivo(documento: var) {
            _private.clave = documento.clave;
            saveDialog.nameFilters = [documento.filtro];
            saveDialog.defaultSuffix = documento.extension;
            const carpeta = pageState.carpetaPropuesta();
            saveDialog.currentFolder = carpeta;
            saveDialog.selectedFile = carpeta + "/" + pageState.nombrePropuesto(documento.clave);
            saveDialog.open();
        }

        // Keeps the control that has the keyboard focus in view while Tab moves through the page.
        function mostrar(item: Item) {
            if (!item || !Navigator.isPartOf(item, root)) {
                return;
            }
            const pos = item.mapToItem(content, 0, 0);
            if (pos.y < flick.contentY) {
                flick.contentY = Math.max(0, pos.y - 16);
            } else if (pos.y + item.height > flick.contentY + flick.height) {
                flick.contentY = Math.min(flick.contentHeight - flick.height, pos.y + item.height - flick.height + 16);
            }
        }
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            _private.mostrar(root.Window.window.activeFocusItem);
        }
    }

    FileDialog {
        id: saveDialog

        title: "Guardar documento"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Guardar"
        rejectLabel: "Cancelar"
        onAccepted: pageState.guardar(_private.clave, saveDialog.selectedFile)
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: Math.max(16, (flick.width - width) / 2)
            y: 8
            width: Math.min(flick.width - 32, 960)
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: pageState.titulo
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZefaPalette.text
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                }

                Label {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: pageState.subtitulo
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZefaPalette.muted
                    font.pixelSize: 14
                }
            }

            DocumentosLectura {
                Layout.fillWidth: true
                lectura: pageState.lectura
            }

            DocumentosAviso {
                Layout.fillWidth: true
                screenState: pageState
            }

            SectionTitle {
                Layout.fillWidth: true
                visible: pageState.lectura.estado === LecturaInscripciones.Lista
                title: root.anio > 0 ? "Planillas del año" : "Documentos para imprimir y publicar"
            }

            Repeater {
                model: pageState.lectura.estado === LecturaInscripciones.Lista ? pageState.documentos : []

                delegate: DocumentoCard {
                    required property var modelData

                    Layout.fillWidth: true
                    documento: modelData
                    screenState: pageState
                    onGuardarPedido: _private.elegirArchivo(modelData)
                }
            }

            DocumentosEstadisticas {
                Layout.fillWidth: true
                visible: pageState.estadisticasListas
                screenState: pageState
            }
        }
    }
}
