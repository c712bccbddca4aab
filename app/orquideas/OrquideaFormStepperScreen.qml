pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The administrator's five-step form for an orchid entry: a new one in the exhibition `eventoId`, or
// the entry `orquidea` (its full record, with "premios"). Closes itself as saved after a save; leaving
// any other way gives no result. A field that takes the focus is scrolled into view with room around
// it; a tap outside the fields takes the focus away. Leaving with changes any way but by saving asks
// whether to discard them.
Page {
    id: root

    property var eventoId
    property var orquidea
    readonly property OrquideaFormState formState: form

    function handleBack(): bool {
        return form.handleBack();
    }

    OrquideaFormState {
        id: form

        eventoId: root.eventoId
        orquidea: root.orquidea
    }

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: form.title
    }

    // Scrolls the focused text input (or the multi-line input around it) into view.
    function revealFocused() {
        const focused = root.Window.activeFocusItem;
        // Text inputs, single- and multi-line, are the items with a cursor.
        if (!focused || focused.cursorRectangle === undefined)
            return;
        let target = focused;
        let part = focused;
        for (; part && part !== scroller.contentItem; part = part.parent) {
            // A multi-line input scrolls inside a view of its own: that view is what must show.
            if (part.flickableDirection !== undefined)
                target = part;
        }
        if (!part)
            return;
        const top = target.mapToItem(scroller.contentItem, 0, 0).y;
        root.scrollTo(form.revealContentY(scroller.contentY, scroller.height, scroller.contentHeight, top,
                                               target.height));
    }

    function scrollTo(contentY: real) {
        scrollAnimation.stop();
        if (Math.abs(contentY - scroller.contentY) < 1)
            return;
        scrollAnimation.to = contentY;
        scrollAnimation.start();
    }

    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            Qt.callLater(root.revealFocused);
        }
    }

    // A newly opened step is seen from its title, at the top of the view where the content allows,
    // once the step has been laid out.
    property int shownStep: 0

    Connections {
        target: form

        function onControlsChanged() {
            if (root.shownStep !== form.currentStep) {
                root.shownStep = form.currentStep;
                stepLaidOut.restart();
            }
        }
    }

    Timer {
        id: stepLaidOut

        interval: 30
        onTriggered: root.revealStep()
    }

    function revealStep() {
        const step = [identificacion, premios, inflorescencia, medidas, propietario][form.currentStep];
        const top = step.mapToItem(scroller.contentItem, 0, 0).y - 8;
        root.scrollTo(Math.max(0, Math.min(top, scroller.contentHeight - scroller.height)));
    }

    NumberAnimation {
        id: scrollAnimation

        target: scroller
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
    }

    // Takes the focus when a tap lands outside the fields.
    Item {
        id: focusSink

        focus: true
    }

    Flickable {
        id: scroller

        objectName: "formScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Room for an on-screen keyboard, where there is one, and for the notification bar.
        bottomMargin: keyboardRoom + Notifier.occupiedHeight
        property real keyboardRoom: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

        Behavior on keyboardRoom {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }

        ScrollBar.vertical: ScrollBar {}

        MouseArea {
            // The view goes first while the page is torn down.
            width: scroller?.width ?? 0
            height: Math.max(scroller?.contentHeight ?? 0, scroller?.height ?? 0)
            onPressed: mouse => {
                focusSink.forceActiveFocus();
                mouse.accepted = false;
            }
        }

        ColumnLayout {
            id: column

            x: Math.max(8, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 16, 800)
            spacing: 0

            OrquideaFormStep {
                id: identificacion

                Layout.fillWidth: true
                formState: form
                index: 0

                OrquideaFormStepFields {
                    Layout.fillWidth: true
                    formState: form
                    step: 0
                }
            }

            OrquideaFormStep {
                id: premios

                Layout.fillWidth: true
                formState: form
                index: 1

                OrquideaFormPremios {
                    Layout.fillWidth: true
                    formState: form
                }
            }

            OrquideaFormStep {
                id: inflorescencia

                Layout.fillWidth: true
                formState: form
                index: 2

                OrquideaFormStepFields {
                    Layout.fillWidth: true
                    formState: form
                    step: 2
                }
            }

            OrquideaFormStep {
                id: medidas

                Layout.fillWidth: true
                formState: form
                index: 3

                OrquideaFormStepFields {
                    Layout.fillWidth: true
                    formState: form
                    step: 3
                }
            }

            OrquideaFormStep {
                id: propietario

                Layout.fillWidth: true
                formState: form
                index: 4

                OrquideaFormStepFields {
                    Layout.fillWidth: true
                    formState: form
                    step: 4
                }

                Label {
                    objectName: "fotosNote"
                    Layout.fillWidth: true
                    text: "Las fotos se agregan después de guardar, desde la página de la orquídea, con el selector de archivos."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZefaPalette.muted
                    font.pixelSize: 13
                }
            }
        }
    }
}
