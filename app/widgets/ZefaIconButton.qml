pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// An icon-only button: its tooltip text is also its accessible name.
ToolButton {
    id: root

    required property string iconName
    required property string tip
    property color iconColor: ZefaPalette.text
    property real iconSize: 24

    display: AbstractButton.IconOnly
    focusPolicy: Qt.TabFocus
    icon.source: "qrc:/qt/qml/Zefa/assets/icons/" + iconName + ".svg"
    icon.color: iconColor
    icon.width: iconSize
    icon.height: iconSize

    ToolTip.text: tip
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 600
    Accessible.name: tip
    // Qt 6.4 buttons do nothing on a screen reader's press action unless told.
    Accessible.onPressAction: KeyboardActivation.press(root)
}
