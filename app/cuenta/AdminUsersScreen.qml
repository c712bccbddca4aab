pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The administrator accounts: the list, the floating button that creates one, and for each account a
// menu to edit it in the sheet or delete it after a question.
Page {
    id: root

    readonly property alias screenState: admin

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: "Administrar usuarios"
    }

    AdminUsersScreenState {
        id: admin
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: admin.loading
        running: admin.loading
    }

    Label {
        anchors.centerIn: parent
        visible: !admin.loading && admin.users.count === 0
        text: "No hay usuarios registrados"
        color: ZefaPalette.muted
        font.pixelSize: 16
    }

    ListView {
        id: list

        anchors.fill: parent
        objectName: "usersList"
        visible: !admin.loading && admin.users.count > 0
        model: admin.users
        spacing: 12
        topMargin: 16
        bottomMargin: 120
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // 16 at the sides at every width.
        delegate: AdminUserRow {
            required property int index

            x: 16
            width: list.width - 32
            onEditRequested: admin.openUserForm(index)
            onDeleteRequested: admin.deleteUser(index)
        }
    }

    RoundButton {
        id: add

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        focusPolicy: Qt.StrongFocus
        icon.source: "image://assets/icons/add"
        icon.color: "black"
        icon.width: 24
        icon.height: 24
        ToolTip.text: "Crear usuario"
        ToolTip.visible: hovered || visualFocus
        ToolTip.delay: 600
        Accessible.name: "Crear usuario"
        function accessiblePressAction() { KeyboardActivation.press(add); }
        onClicked: admin.openUserForm(-1)

        background: Rectangle {
            radius: 28
            color: ZefaPalette.accent
            opacity: add.down ? 0.85 : 1
            border.width: add.visualFocus ? 2 : 0
            border.color: ZefaPalette.text
        }
    }
}
