pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa.Core

// The days of the shown month, six weeks from a Sunday; days outside the month are left blank and days
// outside the range cannot be chosen. The chosen day is a gold circle, today a gold ring.
ColumnLayout {
    id: root

    required property DatePickerState picker

    spacing: 0

    Row {
        Repeater {
            model: ["S", "M", "T", "W", "T", "F", "S"]

            Label {
                required property string modelData

                width: 40
                height: 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                textFormat: Text.PlainText
                color: ZefaPalette.muted
                font.pixelSize: 12
            }
        }
    }

    Grid {
        columns: 7

        Repeater {
            model: root.picker.cells

            AbstractButton {
                id: day

                required property var modelData

                width: 40
                height: 40
                visible: true
                enabled: modelData.inMonth && modelData.selectable
                opacity: modelData.inMonth ? 1 : 0
                focusPolicy: Qt.StrongFocus
                text: String(modelData.day)
                Accessible.name: text
                function accessiblePressAction() { KeyboardActivation.press(day); }
                onClicked: root.picker.select(modelData.year, modelData.month, modelData.day)

                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: day.modelData.selected ? ZefaPalette.accent
                                                  : (day.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
                    border.width: day.modelData.today && !day.modelData.selected || day.visualFocus ? 1 : 0
                    border.color: ZefaPalette.accent
                }

                contentItem: Label {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: day.text
                    textFormat: Text.PlainText
                    color: day.modelData.selected ? "black"
                                                  : (day.enabled ? ZefaPalette.text : Qt.rgba(1, 1, 1, 0.3))
                    font.pixelSize: 13
                }
            }
        }
    }
}
