pragma ComponentBehavior: Bound
import QtQuick

// The society's orchid mark, drawn at the given height with its aspect ratio kept.
Image {
    id: root

    source: "qrc:/qt/qml/Zefa/assets/logo.svg"
    sourceSize.height: height * Screen.devicePixelRatio
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Velmoria"
}
