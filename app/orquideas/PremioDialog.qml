pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The entry's awards, one card each in the server's order; compact below 420 logical pixels of window
// width. An entry without awards says so.
OrquideaDialogFrame {
    id: root

    readonly property bool compact: dialogState.premiosCompact(windowWidth)

    heading: "Premios"
    wideContentWidth: 520
    heightShare: 0.62

    Label {
        width: parent.width
        visible: root.dialogState.premios.length === 0
        text: "Esta orquidea no tiene premios."
        color: ZefaPalette.muted
    }

    Repeater {
        id: cards

        model: root.dialogState.premios

        PremioCard {
            required property var modelData
            required property int index

            width: parent.width
            premio: modelData
            compact: root.compact
            last: index === cards.count - 1
        }
    }
}
