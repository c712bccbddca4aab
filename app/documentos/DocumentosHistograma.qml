pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Zefa
import Zefa.Core

// The scores in bins of 5 as a histogram drawn with Qt Quick Shapes, and under it the same numbers
// as a table (bin and count), which a screen reader reads.
Pane {
    id: root

    required property string titulo
    required property var barras
    property int fueraDeRango: 0

    padding: 14

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    QtObject {
        id: _private

        // One closed rectangle per bin, in the chart's own coordinates.
        function path(width: real, height: real): string {
            const n = root.barras.length;
            if (n === 0 || width <= 0) {
                return "";
            }
            const step = width / n;
            let d = "";
            for (let i = 0; i < n; ++i) {
                const h = height * root.barras[i].fraccion;
                if (h <= 0) {
                    continue;
                }
                const x = i * step + 1;
                const w = step - 2;
                d += "M " + x + " " + height + " L " + x + " " + (height - h) + " L " + (x + w) + " "
                     + (height - h) + " L " + (x + w) + " " + height + " Z ";
            }
            return d;
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: root.titulo
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        Shape {
            id: chart

            Layout.fillWidth: true
            Layout.preferredHeight: 140
            Accessible.ignored: true

            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: ZefaPalette.accent
                PathSvg {
                    path: _private.path(chart.width, chart.height)
                }
            }

            ShapePath {
                strokeWidth: 1
                strokeColor: ZefaPalette.divider
                fillColor: "transparent"
                startX: 0
                startY: chart.height
                PathLine {
                    x: chart.width
                    y: chart.height
                }
            }
        }

        // The score axis under the bars: the bins are five points wide over 0 to 100, so a score's
        // place is its share of the chart's width.
        Item {
            id: axis

            Layout.fillWidth: true
            Layout.preferredHeight: 16
            Accessible.ignored: true

            Repeater {
                model: [0, 25, 50, 75, 100]

                delegate: Label {
                    required property int modelData

                    x: Math.max(0, Math.min(axis.width - width, axis.width * modelData / 100 - width / 2))
                    text: modelData
                    color: ZefaPalette.muted
                    font.pixelSize: 11
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: "Inscripciones por puntaje"
            color: ZefaPalette.muted
            font.pixelSize: 12
        }

        Flow {
            Layout.fillWidth: true
            spacing: 4

            Repeater {
                model: root.barras

                delegate: Label {
                    required property var modelData

                    width: 86
                    text: modelData.etiqueta + ": " + modelData.cantidad
                    textFormat: Text.PlainText
                    color: modelData.cantidad > 0 ? ZefaPalette.text : ZefaPalette.muted
                    font.pixelSize: 12
                }
            }
        }

        Label {
            Layout.fillWidth: true
            visible: root.fueraDeRango > 0
            text: root.fueraDeRango + " puntajes fuera de 0 a 100 no se muestran."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.muted
        }
    }
}
