pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zefa
import Zefa.Core

// Our own time picker, the companion of DatePickerDialog in the same dark look: two wheels, hours 00–23
// and minutes 00–59, turned by dragging, the mouse wheel, a click on a value or the arrow keys. "OK"
// reports the chosen hour and minute; "Cancel", Escape or a click outside change nothing.
Dialog {
    id: root

    signal timePicked(int hour, int minute)

    function openOn(hour: int, minute: int) {
        clock.start(hour, minute);
        hours.currentIndex = clock.hour;
        minutes.currentIndex = clock.minute;
        open();
        hours.forceActiveFocus();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    title: "Select time"
    Material.background: ZefaPalette.surface
    Material.accent: ZefaPalette.accent
    Material.foreground: ZefaPalette.text
    // Sentence case like every other button and title of the application ("Cancel", "OK", the month);
    // the Material style would put them in capitals.
    font.capitalization: Font.MixedCase

    onAccepted: root.timePicked(clock.hour, clock.minute)

    TimePickerState {
        id: clock
    }

    background: Rectangle {
        color: ZefaPalette.surface
        radius: 28
    }

    header: Column {
        padding: 24
        bottomPadding: 8
        spacing: 8

        Label {
            objectName: "pickerTitle"
            text: root.title
            textFormat: Text.PlainText
            color: ZefaPalette.muted
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }

        Label {
            objectName: "timeTitle"
            text: clock.timeTitle
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 30
        }
    }

    component Wheel: Tumbler {
        id: wheel

        required property string name
        required property int valueCount

        implicitWidth: 88
        implicitHeight: 200
        visibleItemCount: 5
        wrap: true
        model: valueCount
        focusPolicy: Qt.StrongFocus
        Accessible.name: name
        Keys.onUpPressed: currentIndex = (currentIndex + valueCount - 1) % valueCount
        Keys.onDownPressed: currentIndex = (currentIndex + 1) % valueCount

        background: Rectangle {
            // The band of the chosen value.
            anchors.centerIn: parent
            width: parent.width
            height: 44
            radius: 12
            color: Qt.rgba(0.96, 0.77, 0, 0.14)
            border.width: wheel.activeFocus ? 1 : 0
            border.color: ZefaPalette.accent
        }

        delegate: Component {
            Label {
                id: value

                required property int index
                readonly property real shift: Math.abs(Tumbler.displacement)

                text: String(index).padStart(2, "0")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: shift < 0.5 ? ZefaPalette.accent : ZefaPalette.text
                opacity: 1.0 - Math.min(shift / (wheel.visibleItemCount / 2), 0.8)
                font.pixelSize: shift < 0.5 ? 26 : 20
                font.weight: shift < 0.5 ? Font.DemiBold : Font.Normal

                TapHandler {
                    onTapped: wheel.currentIndex = value.index
                }
            }
        }
    }

    contentItem: RowLayout {
        spacing: 8

        Wheel {
            id: hours

            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 24
            name: "Hour"
            valueCount: 24
            onCurrentIndexChanged: clock.hour = currentIndex
        }

        Label {
            text: ":"
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 26
        }

        Wheel {
            id: minutes

            Layout.alignment: Qt.AlignHCenter
            Layout.rightMargin: 24
            name: "Minute"
            valueCount: 60
            onCurrentIndexChanged: clock.minute = currentIndex
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        standardButtons: Dialog.Cancel | Dialog.Ok
    }
}
