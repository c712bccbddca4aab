pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The bar across the top of the window while the screens show saved answers because the server cannot
// be reached: since when they date, and "Reintentar". It takes no room while the server answers.
Pane {
    id: root

    visible: OfflineState.active
    height: visible ? implicitHeight : 0
    leftPadding: 16
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    Accessible.role: Accessible.AlertMessage
    Accessible.name: OfflineState.message

    background: Rectangle {
        color: ZefaPalette.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 2
            color: ZefaPalette.secondary
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        ZefaIcon {
            Layout.alignment: Qt.AlignVCenter
            glyph: "cloud_off"
            size: 20
            color: ZefaPalette.secondary
        }

        Label {
            objectName: "offlineMessage"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: OfflineState.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZefaPalette.text
            font.pixelSize: 14
        }

        BusyIndicator {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            visible: OfflineState.retrying
            running: visible
        }

        ZefaTextButton {
            objectName: "offlineRetry"
            text: "Reintentar"
            enabled: !OfflineState.retrying
            onClicked: OfflineState.retry()
        }
    }
}
