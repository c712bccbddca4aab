pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The reading of every entry's full record: a progress bar with "Leyendo inscripciones 12 de 70" and
// "Cancelar" while it runs; the failure (which entries) and "Reintentar" when a read failed; a note
// and "Continuar" after a cancel. Hidden once everything has been read.
Pane {
    id: root

    required property LecturaInscripciones lectura

    readonly property bool leyendo: lectura.estado === LecturaInscripciones.Leyendo

    visible: lectura.estado !== LecturaInscripciones.Lista && lectura.estado !== LecturaInscripciones.Inactiva
    padding: 16

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    ColumnLayout {
        width: parent.width
        spacing: 10

        Label {
            Layout.fillWidth: true
            visible: root.leyendo
            text: root.lectura.progreso
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 15
        }

        ProgressBar {
            Layout.fillWidth: true
            visible: root.leyendo
            from: 0
            to: Math.max(1, root.lectura.total)
            value: root.lectura.leidas
            indeterminate: root.lectura.total === 0
            Accessible.name: root.lectura.progreso
        }

        Label {
            Layout.fillWidth: true
            visible: root.lectura.estado === LecturaInscripciones.Fallida
            text: root.lectura.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.error
        }

        Label {
            Layout.fillWidth: true
            visible: root.lectura.estado === LecturaInscripciones.Cancelada
            text: "Lectura cancelada: " + root.lectura.leidas + " de " + root.lectura.total + " inscripciones leídas."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.muted
        }

        ZefaTextButton {
            Layout.alignment: Qt.AlignRight
            text: root.leyendo ? "Cancelar"
                               : (root.lectura.estado === LecturaInscripciones.Cancelada ? "Continuar" : "Reintentar")
            onClicked: root.leyendo ? root.lectura.cancelar() : root.lectura.reintentar()
        }
    }
}
