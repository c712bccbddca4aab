pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

ApplicationWindow {
    id: root

    title: "ZEFA"
    width: 1280
    height: 800
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    color: ZefaPalette.background

    Material.theme: Material.Dark
    Material.primary: ZefaPalette.accent
    Material.accent: ZefaPalette.accent
    Material.background: ZefaPalette.background
    Material.foreground: ZefaPalette.text

    palette.window: ZefaPalette.background
    palette.base: ZefaPalette.surface
    palette.text: ZefaPalette.text
    palette.windowText: ZefaPalette.text
    palette.highlight: ZefaPalette.selection
    palette.highlightedText: ZefaPalette.text

    MainLayout {
        anchors.fill: parent
    }
}
