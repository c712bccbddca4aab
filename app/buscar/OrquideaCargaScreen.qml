pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The page an entry found by the search opens: only a progress indicator on the dark background until
// the entry's full record has arrived, then the page becomes that entry's OrquideaDetailScreen (which
// closes this page when it closes itself). When the record cannot be loaded: the failure's text and a
// way back.
FocusScope {
    id: root

    required property int orquideaId

    // Once shown, the detail page answers back requests and places notifications.
    readonly property real notificationInset: _private.detail?.notificationInset ?? 0

    function handleBack(): bool {
        const detail = _private.detail;
        return typeof detail?.handleBack === "function" ? detail.handleBack() : false;
    }

    OrquideaCargaScreenState {
        id: pageState

        orquideaId: root.orquideaId
        onArrived: _private.showDetail()
    }

    Component.onCompleted: pageState.load()

    QtObject {
        id: _private

        property Item detail: null

        function showDetail() {
            const component = pages.component("OrquideaDetailScreen");
            if (component === null) {
                console.warn("No page type named OrquideaDetailScreen");
                return;
            }
            _private.detail = component.createObject(root, { orquidea: pageState.orquidea });
            _private.detail.anchors.fill = root;
            _private.detail.focus = true;
        }
    }

    TypeLoader {
        id: pages
    }

    Rectangle {
        anchors.fill: parent
        color: ZefaPalette.background
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageState.record.waiting
        running: visible
    }

    PageAppBar {
        anchors.left: parent.left
        anchors.right: parent.right
        visible: pageState.record.failed
        title: ""
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        visible: pageState.record.failed
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: pageState.record.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZefaPalette.text
        }

        ZefaTextButton {
            Layout.alignment: Qt.AlignHCenter
            text: "Volver"
            onClicked: Navigator.close(root)
        }
    }
}
