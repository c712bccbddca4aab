pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The header card of an entry's page. Narrow window: a column with the name running as a ticker
// ("Orquidea" when it has none), the owner sweeping when too long, the registration pill and the
// actions wrapping under them. Wider: the name (two lines at most), the owner (wrapping) and the pill
// on the left, the actions on the right. Empty parts are left out.
Pane {
    id: root

    required property OrquideaDetailScreenState screenState
    required property bool narrow

    padding: 14

    background: Rectangle {
        radius: 18
        color: ZefaPalette.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }

    // One of the two arrangements is shown; the column takes the height of that one.
    Column {
        width: parent.width

        ColumnLayout {
            objectName: "narrowHeader"

            width: parent.width
            visible: root.narrow
            spacing: 0

            LoopMarqueeText {
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                text: root.screenState.narrowTitle
                font.pixelSize: 16
                font.weight: Font.Bold
                gap: 44
                velocity: 28
            }

            AutoMarqueeText {
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                Layout.topMargin: 6
                visible: root.screenState.owner !== ""
                text: root.screenState.owner
                color: ZefaPalette.muted
                font.pixelSize: 13
                maxLines: 1
                pause: 900
                scrollDuration: 2200
            }

            InfoPill {
                Layout.topMargin: 8
                visible: root.screenState.registrationPill !== ""
                text: root.screenState.registrationPill
            }

            OrquideaActions {
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 2
                onInfo: root.screenState.showInfo()
                onPremios: root.screenState.showPremios()
                onEdit: root.screenState.editOrquidea()
                onRemove: root.screenState.deleteOrquidea()
            }
        }

        RowLayout {
            objectName: "wideHeader"

            width: parent.width
            visible: !root.narrow
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: root.screenState.displayName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZefaPalette.text
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                }

                // The whole owner, on as many lines as it takes.
                Label {
                    objectName: "wideOwner"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: root.screenState.owner !== ""
                    text: root.screenState.owner
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZefaPalette.muted
                    font.pixelSize: 13
                }

                InfoPill {
                    Layout.topMargin: 8
                    visible: root.screenState.registrationPill !== ""
                    text: root.screenState.registrationPill
                }
            }

            OrquideaActions {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: implicitWidth
                onInfo: root.screenState.showInfo()
                onPremios: root.screenState.showPremios()
                onEdit: root.screenState.editOrquidea()
                onRemove: root.screenState.deleteOrquidea()
            }
        }
    }
}
