pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// Every filled field of an entry with its label and unit; empty fields leave no trace. A divider
// separates identification, owner and comments from counts and measurements.
OrquideaDialogFrame {
    id: root

    readonly property bool sideBySide: dialogState.infoSideBySide(windowWidth)

    heading: "Informacion de la orquidea"
    wideContentWidth: 560
    heightShare: 0.7

    Repeater {
        model: root.dialogState.identityRows

        OrquideaInfoRow {
            required property var modelData

            width: parent.width
            label: modelData.label
            value: modelData.value
            sideBySide: root.sideBySide
        }
    }

    Item {
        width: parent.width
        height: 18

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: ZefaPalette.divider
        }
    }

    Repeater {
        model: root.dialogState.measureRows

        OrquideaInfoRow {
            required property var modelData

            width: parent.width
            label: modelData.label
            value: modelData.value
            sideBySide: root.sideBySide
        }
    }
}
