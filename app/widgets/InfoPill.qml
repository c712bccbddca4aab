pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A small rounded label: small semi-bold text on a faint gold background with a faint border.
Label {
    id: root

    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    textFormat: Text.PlainText
    color: ZefaPalette.text
    font.pixelSize: 12
    font.weight: Font.DemiBold

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(0.96, 0.77, 0, 0.12)
        border.color: Qt.rgba(0.96, 0.77, 0, 0.35)
    }
}
