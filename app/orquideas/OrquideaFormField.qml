import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One text field of the entry form, holding the form's text of its key: single-line (Enter moves the
// focus to the next field) or multi-line (Enter breaks the line). The first field of a group has a thin
// divider above it. A text that cannot be sent is marked under the field once the user has left it.
ColumnLayout {
    id: root

    // Null for a moment while the page is torn down: the field then reads and writes nothing.
    required property OrquideaFormState formState
    // {key, label, numeric, lines, groupStart}, as the form state describes its fields.
    required property var campo

    spacing: 10

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        visible: root.campo.groupStart
        implicitHeight: 1
        color: ZefaPalette.divider
    }

    Loader {
        Layout.fillWidth: true
        sourceComponent: root.campo.lines > 1 ? multiLine : singleLine
    }

    FieldError {
        Layout.fillWidth: true
        text: root.formState?.errores[root.campo.key] ?? ""
    }

    Component {
        id: singleLine

        ZefaTextField {
            id: line

            objectName: "campo_" + root.campo.key
            label: root.campo.label
            borderless: true
            inputMethodHints: root.campo.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            text: root.formState?.textos[root.campo.key] ?? ""
            errorText: root.formState?.errores[root.campo.key] ?? ""
            onTextChanged: root.formState?.setTexto(root.campo.key, line.text)
            onActiveFocusChanged: {
                if (!activeFocus)
                    root.formState?.leaveCampo(root.campo.key);
            }
            onAccepted: {
                const next = line.nextItemInFocusChain(true);
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason);
            }
        }
    }

    Component {
        id: multiLine

        FormTextArea {
            id: area

            objectName: "campo_" + root.campo.key
            label: root.campo.label
            lines: root.campo.lines
            text: root.formState?.textos[root.campo.key] ?? ""
            onTextChanged: root.formState?.setTexto(root.campo.key, area.text)
        }
    }
}
