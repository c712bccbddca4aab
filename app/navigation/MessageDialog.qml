pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// A title, a text and one "Cerrar" button.
ZefaDialog {
    id: root

    required property string message

    contentItem: DialogMessage {
        text: root.message
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 20

        ZefaTextButton {
            text: "Cerrar"
            onClicked: root.close()
        }
    }
}
