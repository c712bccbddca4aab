pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The award step of the entry form: the hint, one card per award row, and the button that adds a row
// (while there are fewer than four).
ColumnLayout {
    id: root

    required property OrquideaFormState formState

    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        text: "Agrega premios (maximo 4)."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.muted
        font.pixelSize: 14
    }

    Repeater {
        model: root.formState.premios

        PremioFormRow {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            rows: root.formState.premios
        }
    }

    Button {
        id: agregarPremio

        objectName: "agregarPremio"
        Layout.alignment: Qt.AlignLeft
        text: "Agregar otro premio"
        enabled: root.formState.premios.canAdd
        font.capitalization: Font.MixedCase
        icon.source: "image://assets/icons/add"
        icon.color: enabled ? ZefaPalette.accent : ZefaPalette.muted
        onClicked: root.formState.premios.add()
        Accessible.name: text
        function accessiblePressAction() { KeyboardActivation.press(agregarPremio); }

        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: parent.hovered && parent.enabled ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
            border.color: parent.visualFocus ? ZefaPalette.accent : (parent.enabled ? ZefaPalette.muted
                                                                                     : ZefaPalette.divider)
            border.width: parent.visualFocus ? 2 : 1
        }
    }
}
