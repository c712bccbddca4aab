pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa
import Zefa.Core

// The back arrow of a level of the events tab ("Volver" for screen readers).
ZefaIconButton {
    iconName: "arrow_back"
    tip: "Volver"
}
