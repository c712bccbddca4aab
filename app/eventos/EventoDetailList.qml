pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// An exhibition page's entries: the failure's text, the first load, an empty text, or the list in the
// server's order — name and owner, and at the right, for an administrator, a bin before the chevron.
// A click opens the entry's page. A reload keeps the list on screen.
Item {
    id: root

    required property EventoDetailScreenState screenState

    readonly property PendingResult load: screenState.orquideas

    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: root.load.failed || (!root.load.failed && !root.load.waiting && list.count === 0)
        text: root.load.failed ? root.load.error : "No hay orquideas registradas en este evento."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: root.load.failed ? ZefaPalette.text : ZefaPalette.muted
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.load.waiting
        running: visible
    }

    ListView {
        id: list

        anchors.fill: parent
        visible: root.load.hasValue
        clip: true
        topMargin: 8
        bottomMargin: 120
        leftMargin: 12
        rightMargin: 12
        model: root.screenState.orquideaRows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Orquideas"

        delegate: ItemDelegate {
            id: row

            required property string title
            required property string subtitle
            required property int index

            width: ListView.view.width - list.leftMargin - list.rightMargin
            topPadding: 12
            bottomPadding: 12
            focusPolicy: Qt.StrongFocus
            Accessible.name: title + (subtitle !== "" ? ", " + subtitle : "")
            Accessible.onPressAction: KeyboardActivation.press(row)
            onClicked: root.screenState.openOrquidea(index)

            contentItem: RowLayout {
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZefaPalette.text
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }

                    Label {
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZefaPalette.muted
                        font.pixelSize: 13
                    }
                }

                RowLayout {
                    Layout.preferredWidth: AuthProvider.isAdmin ? 76 : implicitWidth
                    spacing: 4

                    ZefaIconButton {
                        visible: AuthProvider.isAdmin
                        iconName: "delete"
                        iconColor: ZefaPalette.error
                        tip: "Eliminar orquidea"
                        onClicked: root.screenState.deleteOrquidea(row.index)
                    }

                    ZefaIcon {
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        glyph: "chevron_right"
                        color: ZefaPalette.muted
                    }
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                visible: row.index < list.count - 1
                color: ZefaPalette.divider
            }
        }
    }
}
