pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The upload queue under a photo grid: how far it got ("3 de 20 fotos subidas"), "Reintentar todos"
// for the failed files and "Quitar terminadas", then one row per file with its name, a progress bar
// while it is prepared or sent, its outcome, and a cancel or retry button. At most five rows high (three
// on a narrow window); the rest scroll.
Pane {
    id: root

    required property FotoUploadQueue queue

    visible: queue !== null && queue.count > 0
    padding: 10
    contentHeight: column.implicitHeight

    background: Rectangle {
        radius: 14
        color: ZefaPalette.surface
        border.color: ZefaPalette.divider
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        spacing: 6

        RowLayout {
            id: header

            Layout.fillWidth: true
            spacing: 8

            BusyIndicator {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                padding: 0
                visible: root.queue?.busy ?? false
                running: visible
            }

            // Wraps rather than cut the counts short where the buttons leave little room.
            Label {
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                text: root.queue?.summary ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZefaPalette.text
                font.weight: Font.DemiBold
            }

            Button {
                objectName: "retryAllButton"
                visible: (root.queue?.retryableCount ?? 0) > 0
                text: "Reintentar todos"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: root.queue.retryFailed()
                Accessible.name: text
            }

            Button {
                visible: (root.queue?.finishedCount ?? 0) > 0
                text: "Quitar terminadas"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: root.queue.clearFinished()
                Accessible.name: text
            }
        }

        ListView {
            id: rows

            objectName: "uploadRows"

            Layout.fillWidth: true
            // Fewer rows on a narrow window, so that the photos above keep some room.
            Layout.preferredHeight: Math.min(count, root.width < 560 ? 3 : 5) * 48
            clip: true
            model: root.queue
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Fotos en cola"

            delegate: Item {
                id: row

                required property int index
                required property string name
                required property int estado
                required property real progress
                required property string outcome
                required property bool canCancel
                required property bool canRetry

                readonly property bool failed: estado === FotoUploadQueue.Fallida

                width: ListView.view.width
                height: 48

                RowLayout {
                    anchors.fill: parent
                    anchors.rightMargin: 12
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            Label {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 60
                                text: row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                color: ZefaPalette.text
                            }

                            Label {
                                Layout.maximumWidth: row.width * 0.55
                                text: row.outcome
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: row.failed ? ZefaPalette.error
                                                  : (row.estado === FotoUploadQueue.Subida ? ZefaPalette.accent
                                                                                           : ZefaPalette.muted)
                                font.pixelSize: 12
                                ToolTip.text: row.outcome
                                ToolTip.visible: row.failed && outcomeHover.hovered
                                ToolTip.delay: 400

                                HoverHandler {
                                    id: outcomeHover
                                }
                            }
                        }

                        ProgressBar {
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            value: row.progress
                            indeterminate: row.estado === FotoUploadQueue.Preparando
                            opacity: row.estado === FotoUploadQueue.Subiendo
                                     || row.estado === FotoUploadQueue.Preparando
                                     || row.estado === FotoUploadQueue.Subida ? 1 : 0.25
                        }
                    }

                    // One place for the row's button, kept when there is none, so that every
                    // progress bar ends at the same edge: a cancel while the file waits or is worked
                    // on, a retry once it failed or was cancelled.
                    Item {
                        Layout.preferredWidth: rowButton.implicitWidth
                        Layout.preferredHeight: rowButton.implicitHeight

                        ZefaIconButton {
                            id: rowButton

                            objectName: "rowButton"
                            anchors.centerIn: parent
                            iconName: row.canRetry ? "refresh" : "close"
                            tip: row.canRetry ? "Reintentar" : "Cancelar"
                            iconSize: 20
                            visible: row.canCancel || row.canRetry
                            onClicked: row.canRetry ? root.queue.retry(row.index) : root.queue.cancel(row.index)
                        }
                    }
                }
            }
        }
    }
}
