pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The entry's actions, in this order: full information, awards and, for an administrator, edit and
// delete. Icon buttons whose tooltips name them; they wrap onto a second line when space runs out.
Item {
    id: root

    required property EventosScreenState screenState

    readonly property int buttonCount: AuthProvider.isAdmin ? 4 : 2

    implicitWidth: buttonCount * info.implicitWidth
    implicitHeight: flow.implicitHeight

    Flow {
    id: flow

    width: parent.width

    ZefaIconButton {
        id: info

        iconName: "info"
        tip: "Información completa"
        onClicked: root.screenState.showInfo()
    }

    ZefaIconButton {
        iconName: "trophy"
        iconColor: ZefaPalette.accent
        tip: "Premios"
        onClicked: root.screenState.showPremios()
    }

    ZefaIconButton {
        visible: AuthProvider.isAdmin
        iconName: "edit"
        iconColor: ZefaPalette.accent
        tip: "Editar orquídea"
        onClicked: root.screenState.editOrquidea()
    }

    ZefaIconButton {
        visible: AuthProvider.isAdmin
        iconName: "delete"
        iconColor: ZefaPalette.error
        tip: "Eliminar orquídea"
        onClicked: root.screenState.deleteSelectedOrquidea()
    }
}
}
