pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The counts and measurements: for each, how many entries have it, its median and its range.
Pane {
    id: root

    required property var medidas

    padding: 14

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    GridLayout {
        width: parent.width
        columns: 4
        columnSpacing: 12
        rowSpacing: 6

        Label {
            Layout.columnSpan: 4
            Layout.fillWidth: true
            text: "Medidas"
            color: ZefaPalette.text
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: ["Medida", "Inscripciones", "Mediana", "Rango"]

            delegate: Label {
                required property string modelData
                required property int index

                Layout.fillWidth: index === 0
                text: modelData
                color: ZefaPalette.muted
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        Repeater {
            model: root.medidas.length * 4

            delegate: Label {
                required property int index

                readonly property var fila: root.medidas[Math.floor(index / 4)]
                readonly property int columna: index % 4

                Layout.fillWidth: columna === 0
                horizontalAlignment: columna === 0 ? Text.AlignLeft : Text.AlignRight
                text: columna === 0 ? fila.campo : columna === 1 ? String(fila.cantidad)
                                                    : columna === 2 ? fila.mediana : fila.rango
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 13
            }
        }
    }
}
