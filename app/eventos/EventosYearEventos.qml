pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The second level: the selected year's exhibitions, in the server's order, under a header with the
// year and a back arrow.
ColumnLayout {
    id: root

    required property EventosScreenState screenState
    required property real margin
    // The exhibitions' list (where the keyboard focus lands when this level opens).
    readonly property ListView rows: list

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: root.margin - 8
        Layout.rightMargin: root.margin
        Layout.topMargin: 8
        spacing: 4

        EventosBackHeader {
            onClicked: root.screenState.clearYear()
        }

        Label {
            Layout.fillWidth: true
            text: String(root.screenState.selectedYear)
            textFormat: Text.PlainText
            color: ZefaPalette.text
            font.pixelSize: 22
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        ZefaTextButton {
            text: "Estadísticas"
            onClicked: Navigator.open("DocumentosScreen", { anio: root.screenState.selectedYear })
        }
    }

    InsetListView {
        id: list

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 12
        topMargin: 8
        bottomMargin: 140
        inset: root.margin
        model: root.screenState.yearEventos
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Eventos de " + root.screenState.selectedYear

        delegate: EventosCard {
            required property var modelData
            required property int index

            width: list.rowWidth
            glyph: "event"
            title: modelData.nombre
            titleWeight: Font.DemiBold
            subtitle: modelData.fecha
            onClicked: root.screenState.openEvento(index)
        }
    }
}
