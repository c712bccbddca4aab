pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa.Core

// One field of the information dialog: label and value side by side (label column 145 wide) from 430
// logical pixels of window width, else the label above the value.
Item {
    id: root

    required property string label
    required property string value
    required property bool sideBySide

    implicitHeight: (sideBySide ? wide.implicitHeight : stacked.implicitHeight) + (sideBySide ? 8 : 10)

    RowLayout {
        id: wide

        width: parent.width
        visible: root.sideBySide
        spacing: 8

        Label {
            Layout.preferredWidth: 145
            Layout.alignment: Qt.AlignTop
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.muted
            font.pixelSize: 13
        }

        Label {
            Layout.fillWidth: true
            text: root.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            color: ZefaPalette.text
            font.pixelSize: 13
        }
    }

    ColumnLayout {
        id: stacked

        width: parent.width
        visible: !root.sideBySide
        spacing: 3

        Label {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.muted
            font.pixelSize: 12
            font.weight: 600
        }

        Label {
            Layout.fillWidth: true
            text: root.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            color: ZefaPalette.text
            font.pixelSize: 14
        }
    }
}
