pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.impl
import Zefa.Core

// One of the application's icons (assets/icons/<name>.svg), drawn in one colour.
IconImage {
    id: root

    required property string glyph
    property real size: 24

    width: size
    height: size
    sourceSize.width: size
    sourceSize.height: size
    source: "image://assets/icons/" + glyph
    color: ZefaPalette.text
    Accessible.ignored: true
}
