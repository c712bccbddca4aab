pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One document of the page: its name, what it holds, its format, its options (tags per sheet, a page
// per genus) and "Guardar…", which asks for the file.
Pane {
    id: root

    required property var documento
    required property DocumentosScreenState screenState

    signal guardarPedido()

    padding: 14

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    GridLayout {
        width: parent.width
        columns: root.width >= 560 ? 2 : 1
        columnSpacing: 12
        rowSpacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: root.documento.titulo + "  ·  " + root.documento.formato
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZefaPalette.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                text: root.documento.descripcion
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZefaPalette.muted
                font.pixelSize: 13
            }

            RowLayout {
                visible: root.documento.clave === "etiquetas"
                spacing: 4

                RadioButton {
                    text: "4 por hoja"
                    checked: root.screenState.etiquetasPorHoja === 4
                    onToggled: root.screenState.etiquetasPorHoja = 4
                }

                RadioButton {
                    text: "8 por hoja"
                    checked: root.screenState.etiquetasPorHoja === 8
                    onToggled: root.screenState.etiquetasPorHoja = 8
                }
            }

            CheckBox {
                visible: root.documento.clave === "planillas"
                text: "Cada género en una página nueva"
                checked: root.screenState.generoPorPagina
                onToggled: root.screenState.generoPorPagina = checked
            }
        }

        GoldButton {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            text: "Guardar…"
            enabled: !root.screenState.escribiendo
            Accessible.name: "Guardar " + root.documento.titulo
            onClicked: root.guardarPedido()
        }
    }
}
