pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zefa.Core

// Our own date picker: a month grid from 1 January of `firstYear` to 1 January of `lastYear` (by
// default 1900 and ten years ahead), in the dark colours of the application (gold with black on it,
// surface 0xFF1B1F24). A click on the month's title lists the years. "OK" reports the chosen day;
// "Cancel", Escape or a click outside change nothing.
Dialog {
    id: root

    property alias firstYear: picker.firstYear
    property alias lastYear: picker.lastYear

    signal datePicked(int year, int month, int day)

    function openOn(year: int, month: int, day: int) {
        picker.start(year, month, day);
        _private.choosingYear = false;
        open();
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
    title: "Select date"
    Material.background: ZefaPalette.surface
    Material.accent: ZefaPalette.accent
    Material.foreground: ZefaPalette.text
    // Sentence case like every other button and title of the application ("Cancel", "OK", the month);
    // the Material style would put them in capitals.
    font.capitalization: Font.MixedCase

    onAccepted: root.datePicked(picker.selectedYear, picker.selectedMonth, picker.selectedDay)

    DatePickerState {
        id: picker
    }

    QtObject {
        id: _private

        property bool choosingYear: false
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
            text: picker.selectedTitle
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 30
        }
    }

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true

            ToolButton {
                id: yearChoice

                text: picker.monthTitle + (_private.choosingYear ? "  ▴" : "  ▾")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                onClicked: _private.choosingYear = !_private.choosingYear
                Accessible.name: "Choose year, " + picker.monthTitle
                function accessiblePressAction() { KeyboardActivation.press(yearChoice); }
            }

            Item {
                Layout.fillWidth: true
            }

            ZefaIconButton {
                visible: !_private.choosingYear
                enabled: picker.canGoBack
                iconName: "chevron_left"
                tip: "Previous month"
                onClicked: picker.previousMonth()
            }

            ZefaIconButton {
                visible: !_private.choosingYear
                enabled: picker.canGoForward
                iconName: "chevron_right"
                tip: "Next month"
                onClicked: picker.nextMonth()
            }
        }

        DatePickerMonthGrid {
            visible: !_private.choosingYear
            picker: picker
        }

        DatePickerYearList {
            visible: _private.choosingYear
            picker: picker
            onYearChosen: _private.choosingYear = false
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        standardButtons: Dialog.Cancel | Dialog.Ok
    }
}
