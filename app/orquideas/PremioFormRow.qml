pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One award row of the entry form, as a card: the kind's drop-down ("Premio " n), the score field only
// for a kind that carries a score (hidden, it keeps its text), and the award's comment (two lines). A
// score that cannot be sent is marked under its field once the user has left it.
Rectangle {
    id: root

    required property PremioRowsModel rows
    required property int index
    required property int numero
    required property string premio
    required property var disponibles
    required property int premioIndex
    required property bool requierePuntaje
    required property string puntaje
    required property string comentarios
    required property string puntajeError

    objectName: "premioRow"
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Qt.rgba(1, 1, 1, 0.03)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    ColumnLayout {
        id: column

        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10

        PremioSelector {
            objectName: "premioSelector"
            Layout.fillWidth: true
            label: "Premio " + root.numero
            model: root.disponibles
            premio: root.premio
            premioIndex: root.premioIndex
            onChosen: kind => root.rows.setPremio(root.index, kind)
        }

        ZefaTextField {
            id: puntajeField

            objectName: "puntajeField"
            Layout.fillWidth: true
            visible: root.requierePuntaje
            label: "Puntaje (0 a 100)"
            borderless: true
            inputMethodHints: Qt.ImhDigitsOnly
            text: root.puntaje
            errorText: root.puntajeError
            onTextChanged: root.rows.setPuntaje(root.index, puntajeField.text)
            onActiveFocusChanged: {
                if (!activeFocus)
                    root.rows.leavePuntaje(root.index);
            }
            onAccepted: {
                const next = puntajeField.nextItemInFocusChain(true);
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason);
            }
        }

        FieldError {
            objectName: "puntajeError"
            Layout.fillWidth: true
            visible: root.requierePuntaje && root.puntajeError.length > 0
            text: root.puntajeError
        }

        FormTextArea {
            id: comentariosField

            objectName: "comentariosField"
            Layout.fillWidth: true
            label: "Comentarios premio " + root.numero
            lines: 2
            text: root.comentarios
            onTextChanged: root.rows.setComentarios(root.index, comentariosField.text)
        }
    }
}
