pragma ComponentBehavior: Bound
import QtQuick

// The society's orchid mark, drawn at the given height with its aspect ratio kept.
Image {
    id: root

    source: "image://assets/logo"
    sourceSize.height: height * Screen.devicePixelRatio
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Velmoria"
}
