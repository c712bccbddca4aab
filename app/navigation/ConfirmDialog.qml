pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The question asked before every deletion: "Cancelar" answers no, "Eliminar" yes. The caller decides
// whether "Eliminar" is a filled button or a text button like "Cancelar". Other questions of the same
// shape name their own buttons (the question before a form's changes are discarded), and may be a
// title alone.
ZefaDialog {
    id: root

    required property string message
    property bool filledConfirm: true
    // A filled "Eliminar" in red with white text instead of gold.
    property bool dangerConfirm: false
    property string confirmText: "Eliminar"
    property string cancelText: "Cancelar"

    function confirm() {
        root.answer = true;
        root.close();
    }

    contentItem: DialogMessage {
        objectName: "message"
        visible: root.message.length > 0
        text: root.message
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 20

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8

            ZefaTextButton {
                objectName: "cancelar"
                anchors.verticalCenter: parent.verticalCenter
                text: root.cancelText
                onClicked: {
                    root.answer = false;
                    root.close();
                }
            }

            ZefaTextButton {
                objectName: "eliminarText"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.filledConfirm
                text: root.confirmText
                onClicked: root.confirm()
            }

            GoldButton {
                objectName: "eliminarFilled"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.filledConfirm
                implicitHeight: 40
                fillColor: root.dangerConfirm ? ZefaPalette.danger : ZefaPalette.accent
                labelColor: root.dangerConfirm ? "white" : "black"
                text: root.confirmText
                onClicked: root.confirm()
            }
        }
    }
}
