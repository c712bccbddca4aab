pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zefa
import Zefa.Core

// A rounded surface card holding settings entries one under the other.
Rectangle {
    id: root

    default property alias entries: column.data

    implicitHeight: column.implicitHeight
    radius: 18
    color: ZefaPalette.surface
    clip: true

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
    }
}
