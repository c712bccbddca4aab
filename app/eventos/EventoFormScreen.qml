pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The administrator's form for a new exhibition (no `eventoId`) or an existing one: name, place and
// date. Closes with true after a successful save; leaving any other way gives no result, after asking
// whether to discard the changes when there are any.
Page {
    id: root

    property int eventoId: -1
    property string nombre: ""
    property string fecha: ""
    property string lugar: ""

    function handleBack(): bool {
        return formState.handleBack(nombreField.text, lugarField.text);
    }

    EventoFormScreenState {
        id: formState

        eventoId: root.eventoId
        initialFecha: root.fecha
        initialNombre: root.nombre
        initialLugar: root.lugar
    }

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: formState.title
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: 16 + Notifier.occupiedHeight
        spacing: 0

        ZefaTextField {
            id: nombreField

            objectName: "nombreField"
            Layout.fillWidth: true
            label: "Nombre del evento"
            borderless: true
            text: formState.initialNombre
            focus: true
            onAccepted: formState.save(nombreField.text, lugarField.text)
        }

        ZefaTextField {
            id: lugarField

            objectName: "lugarField"
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: "Lugar (opcional)"
            borderless: true
            text: formState.initialLugar
            onAccepted: formState.save(nombreField.text, lugarField.text)
        }

        Pane {
            Layout.fillWidth: true
            Layout.topMargin: 20
            padding: 14

            background: Rectangle {
                radius: 16
                color: ZefaPalette.surface
            }

            RowLayout {
                anchors.fill: parent
                spacing: 12

                Label {
                    Layout.fillWidth: true
                    text: formState.fechaLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZefaPalette.text
                    font.pixelSize: 15
                }

                GoldButton {
                    implicitHeight: 40
                    text: "Elegir"
                    onClicked: picker.openOn(formState.pickerYear, formState.pickerMonth, formState.pickerDay)
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        GoldButton {
            Layout.fillWidth: true
            text: formState.saveLabel
            enabled: !formState.saving
            onClicked: formState.save(nombreField.text, lugarField.text)
        }
    }

    DatePickerDialog {
        id: picker

        onDatePicked: (year, month, day) => formState.setFecha(year, month, day)
    }
}
