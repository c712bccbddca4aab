pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One step of the entry form's vertical stepper: its number in a circle (gold up to the current step)
// and its title, which opens the step when tapped; a line down to the next step; and, only while the
// step is open, its content with the form's controls under it.
ColumnLayout {
    id: root

    required property OrquideaFormState formState
    required property int index
    readonly property bool open: formState.currentStep === index
    readonly property bool active: formState.currentStep >= index
    readonly property bool last: index === formState.stepTitles.length - 1
    readonly property alias header: header
    default property alias content: contentColumn.data

    spacing: 0

    ItemDelegate {
        id: header

        objectName: "stepHeader" + root.index
        Layout.fillWidth: true
        implicitHeight: 56
        leftPadding: 12
        focusPolicy: Qt.TabFocus
        Accessible.name: root.formState.stepTitles[root.index]
        Accessible.onPressAction: KeyboardActivation.press(header)
        onClicked: root.formState.openStep(root.index)

        contentItem: RowLayout {
            spacing: 14

            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: root.active ? ZefaPalette.accent : ZefaPalette.divider

                Label {
                    anchors.centerIn: parent
                    text: root.index + 1
                    textFormat: Text.PlainText
                    color: root.active ? "black" : ZefaPalette.muted
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            Label {
                Layout.fillWidth: true
                text: root.formState.stepTitles[root.index]
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: root.active ? ZefaPalette.text : ZefaPalette.muted
                font.pixelSize: 16
                font.weight: root.open ? Font.DemiBold : Font.Normal
            }
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: root.open ? body.implicitHeight + 16 : (root.last ? 0 : 12)

        // The line that joins this step's circle to the next one's.
        Rectangle {
            x: 12 + 14
            width: 1
            height: parent.height
            visible: !root.last
            color: ZefaPalette.divider
        }

        ColumnLayout {
            id: body

            x: 56
            width: parent.width - x - 8
            visible: root.open
            spacing: 16

            ColumnLayout {
                id: contentColumn

                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 10
            }

            RowLayout {
                spacing: 8

                GoldButton {
                    objectName: "continuar" + root.index
                    text: root.formState.continueLabel
                    enabled: !root.formState.saving
                    onClicked: root.formState.continueStep()
                }

                ZefaTextButton {
                    objectName: "atras" + root.index
                    text: "Atrás"
                    enabled: !root.formState.saving
                    onClicked: root.formState.back()
                }
            }
        }
    }
}
