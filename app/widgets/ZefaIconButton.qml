pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// An icon-only button: its tooltip text is also its accessible name. Disabled, its icon is greyed as
// the Material style greys a disabled control, whatever its colour.
ToolButton {
    id: root

    required property string iconName
    required property string tip
    property color iconColor: ZefaPalette.text
    property real iconSize: 24

    display: AbstractButton.IconOnly
    focusPolicy: Qt.TabFocus
    icon.source: "image://assets/icons/" + iconName
    icon.color: enabled ? iconColor : Material.hintTextColor
    icon.width: iconSize
    icon.height: iconSize

    ToolTip.text: tip
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 600
    Accessible.name: tip
    // Qt 6.4 buttons list a screen reader's press action but do nothing on it unless told (see
    // KeyboardActivation).
    function accessiblePressAction() { KeyboardActivation.press(root); }
}
