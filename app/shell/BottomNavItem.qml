pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// One tab entry of the floating bottom bar: an icon, and the label when selected and there is room; a
// label cut by the room it is given fades out at its end. Taps, double taps and long presses are told
// apart from the input events' timestamps (TapSequence): a double tap reports only `doubleTapped`, a
// long press only `longPressed`, and a single tap `tapped` once no second tap can follow.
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
    // The width without a label (every item that is not selected).
    readonly property real iconOnlyWidth: _private.padH * 2 + _private.iconSize
    // The label does not fit in the room the item was given and is faded out at its end.
    readonly property bool labelCut: labelBox.width > 0 && labelBox.width < 8 + labelText.implicitWidth - 0.5

    implicitWidth: iconOnlyWidth + _private.reveal * (8 + labelText.implicitWidth)
    implicitHeight: _private.padV * 2 + _private.iconSize
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    function accessiblePressAction() { root.tapped(); }
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()

    QtObject {
        id: _private

        property real padH: root.compact ? 10 : 16
        property real padV: root.compact ? 10 : 12
        readonly property real iconSize: root.compact ? 20 : 22
        readonly property color foreground: root.selected ? "black" : ZefaPalette.text
        // 0 to 1 while the label appears; 1 to 0 while it goes.
        property real reveal: root.showsLabel ? 1 : 0

        Behavior on reveal {
            NumberAnimation { duration: 220; easing.type: Easing.OutQuad }
        }

        Behavior on padH {
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
        Behavior on padV {
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }
    }

    GoldGlow {
        // Gold glow 8 below the pill, blurred over about 18 and spread by 0.1.
        y: 8
        width: root.width
        height: root.height
        image: root.compact ? "bar_item_compact" : "bar_item"
        outset: root.compact ? 38 : 41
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
            objectName: "labelBox"
            // As wide as the label while it appears, never wider than the room the item was given.
            width: Math.max(0, Math.min(_private.reveal * (8 + labelText.implicitWidth),
                                        root.width - root.iconOnlyWidth))
            height: labelText.implicitHeight
            clip: true

            Label {
                id: labelText

                objectName: "labelText"
                x: 8
                text: root.label
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: root.compact ? 12 : 14
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
                maximumLineCount: 1
            }

            Rectangle {
                // The cut end fades into the gold fill.
                objectName: "labelFade"

                anchors.right: parent.right
                width: Math.min(24, parent.width)
                height: parent.height
                visible: root.labelCut
                gradient: Gradient {
                    orientation: Gradient.Horizontal

                    GradientStop { position: 0; color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0) }
                    GradientStop { position: 0.75; color: ZefaPalette.accent }
                }
            }
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    MouseArea {
        // Takes the presses; TapSequence reads them.
        id: pressArea

        anchors.fill: parent
    }

    TapSequence {
        target: pressArea
        onTapped: root.tapped()
        onDoubleTapped: root.doubleTapped()
        onLongPressed: root.longPressed()
    }
}
