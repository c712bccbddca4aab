pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The question asked before every deletion: "Cancelar" answers no, "Eliminar" yes.
ZefaDialog {
    id: root

    required property string message

    Label {
        width: parent.width
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZefaPalette.muted
        font.pixelSize: 15
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null

        Button {
            text: "Cancelar"
            flat: true
            onClicked: {
                root.result = false;
                root.close();
            }
        }

        Button {
            text: "Eliminar"
            flat: true
            onClicked: {
                root.result = true;
                root.close();
            }
        }
    }
}
