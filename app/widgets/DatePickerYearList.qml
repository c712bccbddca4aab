pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The years that can be chosen, three to a row, opened on the shown year.
GridView {
    id: root

    required property DatePickerState picker

    signal yearChosen

    implicitWidth: 280
    implicitHeight: 272
    cellWidth: 280 / 3
    cellHeight: 52
    clip: true
    model: picker.years
    ScrollBar.vertical: ScrollBar {}
    onVisibleChanged: {
        if (visible)
            positionViewAtIndex(picker.years.indexOf(picker.shownYear), GridView.Center);
    }

    delegate: AbstractButton {
        id: year

        required property int modelData

        width: root.cellWidth
        height: root.cellHeight
        focusPolicy: Qt.StrongFocus
        text: String(modelData)
        Accessible.name: text
        function accessiblePressAction() { KeyboardActivation.press(year); }
        onClicked: {
            root.picker.showYear(modelData);
            root.yearChosen();
        }

        background: Rectangle {
            anchors.centerIn: parent
            width: 72
            height: 36
            radius: 18
            color: year.modelData === root.picker.shownYear ? ZefaPalette.accent
                                                            : (year.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
            border.width: year.visualFocus ? 1 : 0
            border.color: ZefaPalette.accent
        }

        contentItem: Label {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: year.text
            textFormat: Text.PlainText
            color: year.modelData === root.picker.shownYear ? "black" : ZefaPalette.text
        }
    }
}
