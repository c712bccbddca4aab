pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The text fields of one step of the entry form, top to bottom, 10 apart.
ColumnLayout {
    id: root

    required property OrquideaFormState formState
    required property int step

    spacing: 10

    Repeater {
        model: root.formState.campos(root.step)

        OrquideaFormField {
            required property var modelData

            Layout.fillWidth: true
            formState: root.formState
            campo: modelData
        }
    }
}
