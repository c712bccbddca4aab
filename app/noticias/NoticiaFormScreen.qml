pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The administrator's editor of a news post: a new post, or the post it is given (`noticia`, as
// fetched; without one the page writes a new post). Title, author, image address, the publication day
// and time, and the content. Enter in a one-line input moves to the next input; the button, Ctrl+S and
// Ctrl+Enter save. Closes with true after a successful save; leaving any other way gives no result, after
// asking whether to discard the changes when there are any.
Page {
    id: root

    property var noticia

    function save() {
        formState.save(tituloField.text, autorField.text, imagenField.text, contenidoField.text);
    }

    function handleBack(): bool {
        return formState.handleBack(tituloField.text, autorField.text, imagenField.text, contenidoField.text);
    }

    function focusNext(field: Item) {
        const next = field.nextItemInFocusChain(true);
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason);
    }

    Shortcut {
        sequences: [StandardKey.Save, "Ctrl+Return", "Ctrl+Enter"]
        // Only while the page is shown: a page covered by another leaves its keys to that one.
        enabled: root.visible
        onActivated: root.save()
    }

    NoticiaFormScreenState {
        id: formState

        noticia: root.noticia
    }

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: formState.title
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        anchors.bottomMargin: Notifier.occupiedHeight
        contentWidth: availableWidth

        ColumnLayout {
            x: 16
            width: scroller.availableWidth - 32
            spacing: 12

            Item {
                // The column's top margin.
                Layout.preferredHeight: 4
            }

            ZefaTextField {
                id: tituloField

                objectName: "tituloField"
                Layout.fillWidth: true
                label: "Titulo *"
                borderless: true
                text: formState.initialTitulo
                focus: true
                onAccepted: root.focusNext(tituloField)
            }

            ZefaTextField {
                id: autorField

                objectName: "autorField"
                Layout.fillWidth: true
                label: "Autor (opcional)"
                borderless: true
                text: formState.initialAutor
                onAccepted: root.focusNext(autorField)
            }

            ZefaTextField {
                id: imagenField

                objectName: "imagenField"
                Layout.fillWidth: true
                label: "URL imagen (opcional)"
                borderless: true
                inputMethodHints: Qt.ImhUrlCharactersOnly
                text: formState.initialImagen
                onAccepted: root.focusNext(imagenField)
            }

            ItemDelegate {
                id: publicacion

                objectName: "publicacionRow"
                Layout.fillWidth: true
                padding: 16
                focusPolicy: Qt.StrongFocus
                Accessible.name: "Fecha de publicación " + formState.publicacionLabel
                Accessible.onPressAction: KeyboardActivation.press(publicacion)
                onClicked: datePicker.openOn(formState.pickerYear, formState.pickerMonth, formState.pickerDay)

                background: Rectangle {
                    radius: 16
                    color: publicacion.hovered ? Qt.lighter(ZefaPalette.surface, 1.2) : ZefaPalette.surface
                    border.width: publicacion.visualFocus ? 1 : 0
                    border.color: ZefaPalette.accent
                }

                contentItem: RowLayout {
                    spacing: 12

                    ZefaIcon {
                        glyph: "calendar"
                        color: ZefaPalette.accent
                    }

                    Label {
                        Layout.fillWidth: true
                        text: formState.publicacionLabel
                        textFormat: Text.PlainText
                        color: ZefaPalette.text
                        font.pixelSize: 16
                    }

                    ZefaIcon {
                        glyph: "chevron_right"
                        color: ZefaPalette.muted
                    }
                }
            }

            ZefaTextArea {
                id: contenidoField

                objectName: "contenidoField"
                Layout.fillWidth: true
                label: "Contenido *"
                maxLines: 12
                text: formState.initialContenido
            }

            GoldButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                // 16 from the content: the column's 12 and 4 more.
                Layout.topMargin: 4
                Layout.bottomMargin: 28
                implicitHeight: 48
                text: formState.saveLabel
                enabled: !formState.saving
                onClicked: root.save()
            }
        }
    }

    DatePickerDialog {
        id: datePicker

        objectName: "datePicker"
        firstYear: formState.firstPickerYear
        lastYear: formState.lastPickerYear
        // The chosen day waits for the time; cancelling the time picker drops it.
        onDatePicked: (year, month, day) => {
            timePicker.year = year;
            timePicker.month = month;
            timePicker.day = day;
            timePicker.openOn(formState.pickerHour, formState.pickerMinute);
        }
    }

    TimePickerDialog {
        id: timePicker

        objectName: "timePicker"
        property int year
        property int month
        property int day

        onTimePicked: (hour, minute) => formState.setPublicacion(year, month, day, hour, minute)
    }
}
