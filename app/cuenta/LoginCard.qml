pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The login form on frosted glass: logo, the society's name, e-mail, password and "Entrar".
FrostedSurface {
    id: root

    required property LoginScreenState screenState

    implicitHeight: form.implicitHeight + 2 * 28
    sigma: 18
    radius: 28
    tint: Qt.rgba(ZefaPalette.surface.r, ZefaPalette.surface.g, ZefaPalette.surface.b, 0.85)
    borderColor: Qt.rgba(1, 1, 1, 0.12)
    borderWidth: 1

    ColumnLayout {
        id: form

        anchors.fill: parent
        anchors.margins: 28
        spacing: 0

        ZefaLogo {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 90
            Layout.preferredWidth: 90
        }

        Item { Layout.preferredHeight: 16 }

        OrganisationName {
            Layout.fillWidth: true
            pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.preferredHeight: 28 }

        ZefaTextField {
            id: email

            Layout.fillWidth: true
            label: "Correo electrónico"
            borderless: true
            fillColor: Qt.rgba(ZefaPalette.background.r, ZefaPalette.background.g, ZefaPalette.background.b, 0.9)
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            focus: true
        }

        Item { Layout.preferredHeight: 16 }

        ZefaTextField {
            id: password

            Layout.fillWidth: true
            label: "Contraseña"
            borderless: true
            fillColor: email.fillColor
            secret: true
            revealed: root.screenState.showPassword
            onRevealToggled: root.screenState.toggleShowPassword()
        }

        Item { Layout.preferredHeight: 28 }

        GoldButton {
            objectName: "entrar"
            Layout.fillWidth: true
            text: "Entrar"
            font.weight: Font.Bold
            busy: root.screenState.busy
            onClicked: root.screenState.login(email.text, password.text)
        }
    }
}
