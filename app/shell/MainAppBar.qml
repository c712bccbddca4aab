pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The shared app bar over a frosted band: on narrow windows the society's logo and name and the
// settings button; on wide windows nothing but, on a pushed page, the back control. Also used by the
// detail pages (set `showBack`).
Item {
    id: root

    required property bool wide
    property bool showBack: false
    // What the frosted band blurs.
    property Item backdrop: null

    implicitHeight: 56

    FrostedSurface {
        anchors.fill: parent
        backdrop: root.backdrop
        sigma: 22
        tint: Qt.rgba(ZefaPalette.background.r, ZefaPalette.background.g, ZefaPalette.background.b, 0.72)
        borderColor: Qt.rgba(1, 1, 1, 0.08)
        borderWidth: 1
        bottomBorderOnly: true
    }

    ZefaIconButton {
        id: back

        visible: root.showBack
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        tip: "Back"
        onClicked: Navigator.requestBack(root)
    }

    RowLayout {
        visible: !root.wide
        anchors.left: parent.left
        anchors.leftMargin: root.showBack ? 72 : 16
        anchors.right: settings.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        ZefaLogo {
            objectName: "barLogo"
            Layout.preferredHeight: 36
            Layout.preferredWidth: 36
        }

        OrganisationName {
            objectName: "barName"
            Layout.fillWidth: true
            pixelSize: 15.5
            lineHeight: 1.1
        }
    }

    ZefaIconButton {
        id: settings

        visible: !root.wide
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "settings"
        tip: "Configuración"
        onClicked: Navigator.open("SettingsScreen")
    }
}
