pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The first level: one card per year, most recent first, with its number of exhibitions.
InsetListView {
    id: root

    required property EventosScreenState screenState
    required property real margin

    // Found by this name by the start-up trace (startup_frames.cpp).
    objectName: "eventosYearList"
    clip: true
    spacing: 14
    topMargin: 16
    bottomMargin: 120
    inset: margin
    model: screenState.years
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Accessible.role: Accessible.List
    Accessible.name: "Años"

    delegate: EventosCard {
        required property var modelData

        width: root.rowWidth
        glyph: "calendar"
        title: String(modelData.year)
        titleSize: 26
        subtitle: modelData.countLabel
        onClicked: root.screenState.selectYear(modelData.year)
    }
}
