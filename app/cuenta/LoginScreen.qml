pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Zefa
import Zefa.Core

// The administrator's sign-in page: a frosted card over a gold glow. Only the "Entrar" button logs in.
// A discreet back control (and Escape) leaves without logging in.
Item {
    id: root

    readonly property alias screenState: login

    LoginScreenState {
        id: login
    }

    Shape {
        id: glow

        // Gold at 22 % in the centre (60 % of the way up from the middle) fading to the page colour.
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            startX: 0
            startY: 0
            fillGradient: RadialGradient {
                centerX: glow.width / 2
                centerY: glow.height * 0.2
                focalX: centerX
                focalY: centerY
                centerRadius: Math.min(glow.width, glow.height) * 1.2
                focalRadius: 0

                GradientStop { position: 0; color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.22) }
                GradientStop { position: 1; color: ZefaPalette.background }
            }

            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Effects.RectangularGlow {
            // The card's gold glow, 18 below it.
            x: card.x
            y: card.y + 18
            width: card.width
            height: card.height
            visible: GraphicsInfo.api !== GraphicsInfo.Software
            glowRadius: 15
            spread: 0.1
            cornerRadius: 28 + glowRadius
            color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.25)
        }

        LoginCard {
            id: card

            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - height) / 2)
            width: Math.min(scroller.width - 48, 420)
            backdrop: glow
            screenState: login
        }
    }

    ZefaIconButton {
        x: 8
        y: 8
        iconName: "arrow_back"
        iconColor: ZefaPalette.muted
        tip: "Back"
        onClicked: Navigator.requestBack(root)
    }
}
