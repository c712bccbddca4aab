pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtCore
import Zefa
import Zefa.Core

// One photo on black, fitted whole, zoomable (pinch, wheel: 1× to 5×) and pannable; a double tap zooms
// to 2.6× around the tapped point and back; a single tap hides and shows the top bar and the
// "Ver orquidea" button. The full image comes through the engine's network access (bounded disk cache).
// "Guardar foto" (Ctrl+S) writes the photo as the server serves it to a file chosen in the desktop's
// file chooser.
Page {
    id: root

    // Given by the page that opens the viewer (pages opened by name take no required properties).
    property string imageUrl: ""
    property var orquideaId: undefined

    OrquideaFotoViewerScreenState {
        id: viewerState

        imageUrl: root.imageUrl
        orquideaId: root.orquideaId
    }

    background: Rectangle {
        color: "black"
    }

    OrquideaFotoViewerImage {
        anchors.fill: parent
        screenState: viewerState
    }

    Item {
        id: topBar

        width: parent.width
        height: 56 + 24
        y: viewerState.chromeVisible ? 0 : -90
        opacity: viewerState.chromeVisible ? 1 : 0
        enabled: viewerState.chromeVisible
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.78) }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        ZefaIconButton {
            id: back

            x: 4
            y: 4
            iconName: "arrow_back"
            iconColor: "white"
            tip: "Volver"
            onClicked: Navigator.requestBack(root)
        }

        ZefaIconButton {
            id: save

            anchors.right: parent.right
            anchors.rightMargin: 4
            y: 4
            iconName: "download"
            iconColor: "white"
            tip: "Guardar foto"
            enabled: !viewerState.saving && viewerState.imageSource.toString() !== ""
            onClicked: saveDialog.open()
        }

        LoopMarqueeText {
            anchors.left: back.right
            anchors.right: save.left
            anchors.rightMargin: 8
            anchors.verticalCenter: back.verticalCenter
            height: 22
            text: root.title
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            gap: 40
            velocity: 26
        }
    }

    Button {
        id: verOrquidea

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 32)
        y: viewerState.chromeVisible ? parent.height - height - 16 : parent.height + 90
        opacity: viewerState.chromeVisible ? 1 : 0
        visible: viewerState.showVerOrquidea
        enabled: viewerState.chromeVisible && !viewerState.opening
        focusPolicy: Qt.StrongFocus
        text: "Ver orquidea"
        font.capitalization: Font.MixedCase
        Accessible.name: text
        function accessiblePressAction() { KeyboardActivation.press(verOrquidea); }
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 150 } }
        onClicked: viewerState.verOrquidea()

        background: Rectangle {
            implicitHeight: 44
            radius: height / 2
            color: Qt.rgba(1, 1, 1, verOrquidea.hovered ? 0.16 : 0.10)
            border.color: Qt.rgba(1, 1, 1, verOrquidea.visualFocus ? 0.6 : 0.18)
        }

        contentItem: Row {
            spacing: 8
            leftPadding: 10
            rightPadding: 10

            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                padding: 0
                visible: viewerState.opening
                running: visible
            }

            ZefaIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !viewerState.opening
                glyph: "eye"
                size: 20
                color: "white"
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                visible: !viewerState.opening
                text: verOrquidea.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 15
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Save]
        enabled: save.enabled
        onActivated: saveDialog.open()
    }

    FileDialog {
        id: saveDialog

        title: "Guardar foto"
        fileMode: FileDialog.SaveFile
        currentFolder: viewerState.carpetaPropuesta()
        acceptLabel: "Guardar"
        rejectLabel: "Cancelar"
        selectedFile: currentFolder + "/" + viewerState.suggestedFileName
        nameFilters: ["Imágenes (*.jpg *.jpeg *.png *.webp *.gif)", "Todos los archivos (*)"]
        onAccepted: viewerState.guardarFoto(selectedFile)
    }
}
