pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The floating bottom navigation bar of narrow windows: a frosted, rounded bar with the four tabs
// spread evenly. Compact (icons only, tighter) below 400 logical pixels.
Item {
    id: root

    required property int currentIndex
    required property list<var> tabs
    required property bool compact
    // What the bar's frosted glass blurs.
    property Item backdrop: null

    signal tabSelected(int index)
    signal tabLongPressed(int index)
    signal tabDoubleTapped(int index)

    implicitHeight: 8 + 70 + 12

    component Entry: BottomNavItem {
        required property int tabIndex

        objectName: "bottomTab" + tabIndex
        iconName: root.tabs[tabIndex].icon
        label: root.tabs[tabIndex].barLabel
        selected: tabIndex === root.currentIndex
        compact: root.compact
        // The selected item (the one with a label) takes at most what the others leave free.
        Layout.maximumWidth: Math.max(iconOnlyWidth, bar.width - (root.tabs.length - 1) * iconOnlyWidth)
        onTapped: root.tabSelected(tabIndex)
        onLongPressed: root.tabLongPressed(tabIndex)
        onDoubleTapped: root.tabDoubleTapped(tabIndex)
    }

    component Gap: Item {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
    }

    Item {
        id: bar

        anchors.fill: parent
        anchors.leftMargin: root.compact ? 10 : 16
        anchors.rightMargin: root.compact ? 10 : 16
        anchors.topMargin: 8
        anchors.bottomMargin: 12
        clip: true

        FrostedSurface {
            anchors.fill: parent
            backdrop: root.backdrop
            sigma: 20
            radius: 36
            tint: Qt.rgba(0, 0, 0, 0.45)
            borderColor: Qt.rgba(1, 1, 1, 0.10)
            borderWidth: 1
        }

        RowLayout {
            objectName: "barContent"

            anchors.fill: parent
            spacing: 0
            // Clipped to the bar's rounded shape (the selected item's glow would show past its corners).
            // The software renderer has no masks; there the rectangular clip above is all.
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: ShaderEffect {
                readonly property vector2d itemSize: Qt.vector2d(width, height)
                readonly property real radius: 36

                fragmentShader: "qrc:/qt/qml/Zefa/widgets/shaders/rounded_mask.frag.qsb"
            }

            Gap {}
            Entry { tabIndex: 0 }
            Gap {}
            Entry { tabIndex: 1 }
            Gap {}
            Entry { tabIndex: 2 }
            Gap {}
            Entry { tabIndex: 3 }
            Gap {}
        }
    }
}
