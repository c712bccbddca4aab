pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// The home of the application: the four tabs and their navigation chrome.
Page {
    id: root

    background: Rectangle {
        color: ZefaPalette.background
    }
}
