pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zefa.Core

// A filled, single-line text input with a label that floats above the text when the input has focus
// or holds text. A `secret` input hides its characters behind "•" and has an eye button at its end;
// the view that owns it decides whether the text is shown (`revealed`). An input whose text a form
// refuses (`errorText`) has a red outline and says why to a screen reader; the form shows the words.
TextField {
    id: root

    required property string label
    property color fillColor: ZefaPalette.surface
    // No line at rest (login page); otherwise a thin line under the input.
    property bool borderless: false
    property bool secret: false
    // Whether a secret input offers the eye button at all.
    property bool revealable: secret
    property bool revealed: false
    property string errorText: ""

    signal revealToggled

    echoMode: secret && !revealed ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    inputMethodHints: secret ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                             : Qt.ImhNone
    color: ZefaPalette.text
    selectionColor: ZefaPalette.selection
    selectedTextColor: ZefaPalette.text
    placeholderText: ""
    font.pixelSize: 16
    leftPadding: 16
    rightPadding: secret && revealable ? 52 : 16
    topPadding: 26
    bottomPadding: 8
    implicitHeight: 56
    verticalAlignment: TextInput.AlignVCenter
    Material.accent: ZefaPalette.accent
    // The echo mode alone marks a hidden input as a password: setting Accessible.passwordEdit as well
    // empties the accessible name on Qt 6.4, and a screen reader would no longer say which field it is.
    Accessible.name: label
    Accessible.description: errorText

    QtObject {
        id: _private

        readonly property bool floats: root.activeFocus || root.length > 0 || root.preeditText.length > 0
    }

    background: Rectangle {
        implicitHeight: 56
        radius: root.activeFocus || root.borderless || root.errorText.length > 0 ? 16 : 4
        color: root.fillColor
        border.width: root.activeFocus || root.errorText.length > 0 ? 1 : 0
        border.color: root.errorText.length > 0 ? ZefaPalette.danger : ZefaPalette.accent

        Rectangle {
            visible: !root.borderless && !root.activeFocus
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: ZefaPalette.muted
        }
    }

    Label {
        objectName: "fieldLabel"
        x: root.leftPadding
        y: _private.floats ? 7 : (root.height - height) / 2
        width: root.width - root.leftPadding - root.rightPadding
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        // Gold whenever it floats above the text, muted while it stands in for the empty input.
        color: _private.floats ? ZefaPalette.accent : ZefaPalette.muted
        font.pixelSize: _private.floats ? 12 : 16
        Accessible.ignored: true

        Behavior on y {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        Behavior on font.pixelSize {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    ZefaIconButton {
        visible: root.secret && root.revealable
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: root.revealed ? "visibility_off" : "visibility"
        iconColor: ZefaPalette.muted
        tip: root.revealed ? "Ocultar contraseña" : "Mostrar contraseña"
        onClicked: root.revealToggled()
    }
}
