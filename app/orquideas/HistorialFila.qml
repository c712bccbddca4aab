pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// One other entry of the species: the exhibition and its date, the clone and the owner, the awards and
// the main measurements. Narrow windows put the measurements on a line of their own. A click, or Enter
// or Space while it is the list's current row (Enter through KeyboardActivation), opens the entry.
ItemDelegate {
    id: row

    required property int index
    required property string exposicion
    required property string fecha
    required property string detalle
    required property string premios
    required property string medidas
    required property string accesible
    required property bool narrow
    /// The row is the list's current one while the list has the keyboard focus.
    property bool enfocada: false

    signal abrir

    topPadding: 8
    bottomPadding: 8
    leftPadding: 8
    rightPadding: 8
    focusPolicy: Qt.NoFocus
    highlighted: enfocada
    Accessible.role: Accessible.ListItem
    Accessible.name: accesible
    Accessible.onPressAction: KeyboardActivation.press(row)
    onClicked: row.abrir()

    contentItem: ColumnLayout {
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: row.exposicion
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Label {
                text: row.fecha
                textFormat: Text.PlainText
                color: ZefaPalette.muted
                font.pixelSize: 13
            }
        }

        Label {
            Layout.fillWidth: true
            visible: row.detalle !== ""
            text: row.detalle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZefaPalette.muted
            font.pixelSize: 13
        }

        GridLayout {
            Layout.fillWidth: true
            columns: row.narrow ? 1 : 2
            columnSpacing: 12
            rowSpacing: 2

            Label {
                Layout.fillWidth: true
                text: row.premios
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZefaPalette.accent
                font.pixelSize: 13
            }

            Label {
                Layout.fillWidth: row.narrow
                Layout.maximumWidth: row.narrow ? -1 : row.width * 0.6
                visible: row.medidas !== ""
                text: row.medidas
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: row.narrow ? Text.AlignLeft : Text.AlignRight
                color: ZefaPalette.text
                font.pixelSize: 12
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: ZefaPalette.divider
    }
}
