pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// What happened to the last document: written (with "Abrir archivo"), or why it could not be; and a
// progress indicator while one is being written.
Pane {
    id: root

    required property DocumentosScreenState screenState

    visible: screenState.escribiendo || screenState.mensaje !== ""
    padding: 12

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: root.screenState.mensajeEsError ? ZefaPalette.error : ZefaPalette.secondary
    }

    RowLayout {
        width: parent.width
        spacing: 8

        BusyIndicator {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            visible: root.screenState.escribiendo
            running: visible
        }

        Label {
            Layout.fillWidth: true
            text: root.screenState.escribiendo ? "Escribiendo el documento…" : root.screenState.mensaje
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.screenState.mensajeEsError ? ZefaPalette.error : ZefaPalette.text
            Accessible.role: Accessible.AlertMessage
        }

        ZefaTextButton {
            visible: !root.screenState.escribiendo && !root.screenState.mensajeEsError
                     && root.screenState.archivoGuardado !== ""
            text: "Abrir archivo"
            onClicked: root.screenState.abrirArchivo()
        }

        ZefaTextButton {
            visible: !root.screenState.escribiendo
            text: "Cerrar"
            onClicked: root.screenState.descartarMensaje()
        }
    }
}
