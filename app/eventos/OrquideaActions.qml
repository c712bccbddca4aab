pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// An orchid entry's actions, in this order: full information, awards and, for an administrator, edit
// and delete. Icon buttons whose tooltips name them; they wrap onto a second line when space runs out.
// Used by the events tab's entry header and by the entry's own page.
Item {
    id: root

    property alias spacing: flow.spacing

    signal info
    signal premios
    signal edit
    signal remove

    readonly property int buttonCount: AuthProvider.isAdmin ? 4 : 2

    implicitWidth: buttonCount * info.implicitWidth + (buttonCount - 1) * spacing
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow

        width: parent.width

        ZefaIconButton {
            id: info

            iconName: "info"
            iconColor: ZefaPalette.accent
            tip: "Información completa"
            onClicked: root.info()
        }

        ZefaIconButton {
            iconName: "trophy"
            iconColor: ZefaPalette.accent
            tip: "Premios"
            onClicked: root.premios()
        }

        ZefaIconButton {
            visible: AuthProvider.isAdmin
            iconName: "edit"
            iconColor: ZefaPalette.accent
            tip: "Editar orquídea"
            onClicked: root.edit()
        }

        ZefaIconButton {
            visible: AuthProvider.isAdmin
            iconName: "delete"
            iconColor: ZefaPalette.error
            tip: "Eliminar orquídea"
            onClicked: root.remove()
        }
    }
}
