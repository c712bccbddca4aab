pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The entry's header on a narrow window: back arrow and actions, then the name running as a ticker,
// the owner line sweeping when it is too long, and the registration pill; empty parts are left out.
ColumnLayout {
    id: root

    required property EventosScreenState screenState

    readonly property var entry: screenState.selectedOrquidea

    spacing: 6

    RowLayout {
        Layout.fillWidth: true

        EventosBackHeader {
            Layout.alignment: Qt.AlignTop
            onClicked: root.screenState.closeOrquidea()
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: actions.implicitHeight

            OrquideaActions {
                id: actions

                anchors.right: parent.right
                width: Math.min(parent.width, implicitWidth)
                onInfo: root.screenState.showInfo()
                onPremios: root.screenState.showPremios()
                onEdit: root.screenState.editOrquidea()
                onRemove: root.screenState.deleteSelectedOrquidea()
            }
        }
    }

    LoopMarqueeText {
        Layout.fillWidth: true
        Layout.preferredHeight: 22
        Layout.leftMargin: 6
        visible: (root.entry.displayName ?? "") !== ""
        text: root.entry.displayName ?? ""
        font.pixelSize: 16
        font.weight: Font.Bold
        gap: 44
        velocity: 28
    }

    AutoMarqueeText {
        Layout.fillWidth: true
        Layout.preferredHeight: 20
        Layout.leftMargin: 6
        visible: (root.entry.ownerLine ?? "") !== ""
        text: root.entry.ownerLine ?? ""
        color: ZefaPalette.muted
        font.pixelSize: 13
        maxLines: 1
        pause: 900
        scrollDuration: 2200
    }

    InfoPill {
        Layout.leftMargin: 6
        Layout.bottomMargin: 4
        visible: (root.entry.registrationPill ?? "") !== ""
        text: root.entry.registrationPill ?? ""
    }
}
