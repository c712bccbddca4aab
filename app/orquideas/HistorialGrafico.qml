pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Zefa
import Zefa.Core

// The measurement chosen over the years, drawn with Qt Quick Shapes: a dot per entry (this entry larger,
// in the accent colour), the others' median as a dashed line, the range of values on the left and the
// years under it. A screen reader reads the chart's description instead.
Item {
    id: root

    required property HistorialEspecieState historial
    readonly property var grafico: historial.grafico

    readonly property real izquierda: 44
    readonly property real abajo: 18

    Accessible.role: Accessible.Graphic
    Accessible.name: grafico.descripcion

    QtObject {
        id: _private

        readonly property real ancho: Math.max(0, root.width - root.izquierda - 10)
        readonly property real alto: Math.max(0, root.height - root.abajo - 10)

        function px(x: real): real {
            return root.izquierda + x * ancho;
        }

        function py(y: real): real {
            return 6 + (1 - y) * alto;
        }

        // The circles of this entry's point or of the others' (made again when the chart changes).
        function circulos(propio: bool, r: real): string {
            return root.grafico.cantidad > 0 ? root.historial.trazoPuntos(propio, root.izquierda, 6, ancho, alto, r)
                                             : "";
        }
    }

    Shape {
        anchors.fill: parent
        // The dots are triangulated off the user-interface thread.
        asynchronous: true
        visible: root.grafico.cantidad > 0
        Accessible.ignored: true

        ShapePath {
            strokeWidth: 1
            strokeColor: ZefaPalette.divider
            fillColor: "transparent"
            startX: root.izquierda
            startY: _private.py(0) + 4
            PathLine {
                x: root.width - 4
                y: _private.py(0) + 4
            }
        }

        ShapePath {
            strokeWidth: root.grafico.medianaY >= 0 ? 1.5 : 0
            strokeColor: root.grafico.medianaY >= 0 ? ZefaPalette.secondary : "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: "transparent"
            startX: root.izquierda
            startY: _private.py(Math.max(0, root.grafico.medianaY))
            PathLine {
                x: root.width - 4
                y: _private.py(Math.max(0, root.grafico.medianaY))
            }
        }

        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: Qt.rgba(1, 1, 1, 0.55)
            PathSvg {
                path: _private.circulos(false, 3.5)
            }
        }

        ShapePath {
            strokeWidth: 2
            strokeColor: ZefaPalette.text
            fillColor: ZefaPalette.accent
            PathSvg {
                path: _private.circulos(true, 6.5)
            }
        }
    }

    Label {
        x: 0
        y: _private.py(1) - height / 2
        width: root.izquierda - 6
        horizontalAlignment: Text.AlignRight
        text: root.grafico.valorMaximo ?? ""
        textFormat: Text.PlainText
        color: ZefaPalette.muted
        font.pixelSize: 11
    }

    Label {
        x: 0
        y: _private.py(0) - height / 2
        width: root.izquierda - 6
        horizontalAlignment: Text.AlignRight
        visible: root.grafico.valorMinimo !== root.grafico.valorMaximo
        text: root.grafico.valorMinimo ?? ""
        textFormat: Text.PlainText
        color: ZefaPalette.muted
        font.pixelSize: 11
    }

    // The years, each where it begins.
    Repeater {
        model: root.grafico.anios ?? []

        delegate: Label {
            required property var modelData

            x: _private.px(modelData.x)
            y: root.height - height
            text: String(modelData.anio)
            textFormat: Text.PlainText
            color: ZefaPalette.muted
            font.pixelSize: 11
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 4
        spacing: 4
        visible: root.grafico.cantidad > 0

        Label {
            text: "●"
            color: ZefaPalette.accent
            font.pixelSize: 11
        }

        Label {
            text: "esta inscripción"
            color: ZefaPalette.muted
            font.pixelSize: 11
        }

        Label {
            leftPadding: 8
            text: "- -"
            color: ZefaPalette.secondary
            font.pixelSize: 11
        }

        Label {
            text: "mediana de las demás"
            color: ZefaPalette.muted
            font.pixelSize: 11
        }
    }
}
