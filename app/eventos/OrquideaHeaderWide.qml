pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The entry's header on wider windows, one row: back arrow; the name (two lines at most) over a
// scrollable row of pills (owner, registration); the actions at the right.
RowLayout {
    id: root

    required property EventosScreenState screenState
    required property bool wide

    readonly property var entry: screenState.selectedOrquidea

    spacing: 6

    EventosBackHeader {
        Layout.alignment: Qt.AlignTop
        onClicked: root.screenState.closeOrquidea()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 6

        Label {
            Layout.fillWidth: true
            text: root.entry.displayName ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeight: 1.15
            color: ZefaPalette.text
            font.pixelSize: root.wide ? 18 : 16
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: pills.implicitHeight
            visible: pills.children.length > 1
            contentWidth: pills.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: pills

                spacing: 8

                Repeater {
                    model: root.entry.pills ?? []

                    InfoPill {
                        required property string modelData

                        text: modelData
                    }
                }
            }
        }
    }

    OrquideaActions {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: implicitWidth
        onInfo: root.screenState.showInfo()
        onPremios: root.screenState.showPremios()
        onEdit: root.screenState.editOrquidea()
        onRemove: root.screenState.deleteSelectedOrquidea()
    }
}
