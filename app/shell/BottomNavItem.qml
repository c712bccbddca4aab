pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zefa.Core

// One tab entry of the floating bottom bar: an icon, and the label when selected and there is room.
// A single tap is reported once the double-tap interval has passed without a second tap, so that a
// double tap reports only `doubleTapped`; a long press reports only `longPressed`.
Item {
    id: root

    required property string iconName
    required property string label
    required property bool selected
    required property bool compact
    property bool hideLabel: compact

    signal tapped
    signal longPressed
    signal doubleTapped

    readonly property bool showsLabel: selected && !hideLabel

    implicitWidth: _private.padH * 2 + _private.iconSize + labelBox.width
    implicitHeight: _private.padV * 2 + _private.iconSize
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    Accessible.onPressAction: root.tapped()
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()

    QtObject {
        id: _private

        property real padH: root.compact ? 10 : 16
        property real padV: root.compact ? 10 : 12
        readonly property real iconSize: root.compact ? 20 : 22
        readonly property color foreground: root.selected ? "black" : ZefaPalette.text

        Behavior on padH {
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
        Behavior on padV {
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
    }

    RectangularGlow {
        // Gold glow 8 below the pill, blurred over about 18.
        x: 0
        y: 8
        width: root.width
        height: root.height
        visible: GraphicsInfo.api !== GraphicsInfo.Software
        glowRadius: 9
        spread: 0.1
        cornerRadius: 28 + glowRadius
        color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.45)
        opacity: root.selected ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: root.selected ? ZefaPalette.accent : (hover.hovered ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0))
        border.width: root.activeFocus ? 2 : 0
        border.color: root.selected ? ZefaPalette.text : ZefaPalette.accent

        Behavior on color {
            ColorAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
    }

    Row {
        x: _private.padH
        anchors.verticalCenter: parent.verticalCenter

        ZefaIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.iconName
            size: _private.iconSize
            color: _private.foreground
        }

        Item {
            id: labelBox

            anchors.verticalCenter: parent.verticalCenter
            width: root.showsLabel ? 8 + labelText.implicitWidth : 0
            height: labelText.implicitHeight
            clip: true

            Behavior on width {
                NumberAnimation { duration: 220; easing.type: Easing.OutQuad }
            }

            Label {
                id: labelText

                x: 8
                text: root.label
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: root.compact ? 12 : 14
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                maximumLineCount: 1
            }
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        longPressThreshold: 0.5
        onSingleTapped: singleTap.restart()
        onDoubleTapped: {
            singleTap.stop();
            root.doubleTapped();
        }
        onLongPressed: {
            singleTap.stop();
            root.longPressed();
        }
    }

    Timer {
        id: singleTap

        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: root.tapped()
    }
}
