pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// Asks the master password that guards the administration of accounts. "Verificar" (or Enter) answers
// the text exactly as typed; "Cancelar", Escape or a click outside answer nothing. Every opening starts
// empty and hidden.
ZefaDialog {
    id: root

    property bool revealed: false

    function verify() {
        root.answer = field.text;
        root.close();
    }

    title: "Clave de seguridad"
    onOpened: field.forceActiveFocus()

    ZefaTextField {
        id: field

        width: root.availableWidth
        label: "Contraseña maestra"
        secret: true
        revealed: root.revealed
        onRevealToggled: root.revealed = !root.revealed
        onAccepted: root.verify()
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 20
        spacing: 8

        ZefaTextButton {
            text: "Cancelar"
            onClicked: root.close()
        }

        GoldButton {
            implicitHeight: 40
            text: "Verificar"
            onClicked: root.verify()
        }
    }
}
