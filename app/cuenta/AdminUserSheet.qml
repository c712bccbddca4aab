pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The account sheet: a new account (name, e-mail, password) or the edit of one (name, e-mail, active).
// It closes itself when the screen reports a successful save; a refused save leaves what was typed.
FocusScope {
    id: root

    required property AdminUserFormState form

    signal closeRequested(var result)

    // 20 above, 24 below, and clear of an on-screen keyboard or the notification bar when one shows.
    implicitHeight: column.implicitHeight + 20 + 24
                    + Math.max(Qt.inputMethod.keyboardRectangle.height, Notifier.occupiedHeight)

    Connections {
        target: root.form

        function onSaved() {
            root.closeRequested(true);
        }
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 12

        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: root.form.heading
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        ZefaTextField {
            id: nombre

            Layout.fillWidth: true
            label: "Nombre"
            text: root.form.initialNombre
            focus: true
        }

        ZefaTextField {
            id: email

            Layout.fillWidth: true
            label: "Email"
            text: root.form.initialEmail
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        }

        ZefaTextField {
            id: password

            Layout.fillWidth: true
            visible: !root.form.editMode
            label: "Contraseña"
            secret: true
            revealable: false
        }

        ZefaSwitchRow {
            Layout.fillWidth: true
            visible: root.form.editMode
            text: "Usuario activo"
            checked: root.form.activo
            onToggled: root.form.activo = checked
        }

        GoldButton {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: "Guardar"
            onClicked: root.form.save(nombre.text, email.text, password.text)
        }
    }
}
