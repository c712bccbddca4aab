pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// A horizontal bar chart whose rows are also its table: the label, the bar and the count as text.
// A screen reader reads each row as "label: count".
Pane {
    id: root

    required property string titulo
    required property var barras

    padding: 14

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    ColumnLayout {
        width: parent.width
        spacing: 6

        Label {
            Layout.fillWidth: true
            text: root.titulo
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        Label {
            visible: root.barras.length === 0
            text: "Sin datos"
            color: ZefaPalette.muted
        }

        Repeater {
            model: root.barras

            delegate: RowLayout {
                id: row

                required property var modelData

                Layout.fillWidth: true
                spacing: 10
                Accessible.role: Accessible.Row
                Accessible.name: modelData.etiqueta + ": " + modelData.cantidad

                Label {
                    Layout.preferredWidth: Math.min(220, root.availableWidth * 0.4)
                    text: row.modelData.etiqueta
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZefaPalette.text
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 18

                    Rectangle {
                        width: Math.max(row.modelData.cantidad > 0 ? 2 : 0, parent.width * row.modelData.fraccion)
                        height: parent.height
                        radius: 4
                        color: ZefaPalette.accent
                    }
                }

                Label {
                    Layout.preferredWidth: 44
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.cantidad
                    textFormat: Text.PlainText
                    color: ZefaPalette.text
                }
            }
        }
    }
}
