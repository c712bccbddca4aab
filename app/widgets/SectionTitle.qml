pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A small section heading in capitals, with 12 of room below it.
Label {
    id: root

    required property string title

    text: title.toUpperCase()
    textFormat: Text.PlainText
    color: ZefaPalette.muted
    font.pixelSize: 13
    font.weight: Font.DemiBold
    font.letterSpacing: 1.2
    bottomPadding: 12
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
