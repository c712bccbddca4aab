pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The question asked before every deletion: "Cancelar" answers no, "Eliminar" yes.
ZefaDialog {
    id: root

    required property string message

    Label {
        width: root.availableWidth
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.muted
        font.pixelSize: 15
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 20

        Button {
            text: "Cancelar"
            flat: true
            onClicked: {
                root.answer = false;
                root.close();
            }
        }

        Button {
            text: "Eliminar"
            flat: true
            onClicked: {
                root.answer = true;
                root.close();
            }
        }
    }
}
