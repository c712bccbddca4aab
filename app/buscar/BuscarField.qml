pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa
import Zefa.Core

// The search field: filled, rounded (radius 18), no outline, a magnifier at its start and the hint
// "Buscar eventos, orquídeas, géneros...". Its text follows `searchState.text` both ways.
TextField {
    id: root

    required property BuscarScreenState searchState

    objectName: "searchField"
    text: root.searchState.text
    onTextChanged: root.searchState.text = text
    placeholderText: "Buscar eventos, orquídeas, géneros..."
    placeholderTextColor: ZefaPalette.muted
    color: ZefaPalette.text
    selectionColor: ZefaPalette.selection
    selectedTextColor: ZefaPalette.text
    font.pixelSize: 16
    leftPadding: 52
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 52
    verticalAlignment: TextInput.AlignVCenter
    inputMethodHints: Qt.ImhNoAutoUppercase
    EnterKey.type: Qt.EnterKeySearch
    Material.accent: ZefaPalette.accent
    Accessible.name: "Buscar"

    background: Rectangle {
        implicitHeight: 52
        radius: 18
        color: ZefaPalette.surface
    }

    ZefaIcon {
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        glyph: "search"
        size: 22
        color: root.activeFocus ? ZefaPalette.accent : ZefaPalette.muted
    }
}
