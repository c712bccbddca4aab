import QtQuick
import QtQuick.Controls
import Zefa.Core

// The mark under a form field whose text cannot be sent ("Número"); takes no room while there is none.
Label {
    id: root

    objectName: "fieldError"
    visible: root.text.length > 0
    leftPadding: 16
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: ZefaPalette.danger
    font.pixelSize: 12
}
