pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Zefa
import Zefa.Core

// Draws, once and all but invisibly (a few pixels at 1 % opacity), the kinds of effects that pages open
// with: the frosted blur passes, a radial gradient and a plain Shape fill and stroke, a rectangular
// glow. A software renderer compiles the program of each on its first draw, which would otherwise hold
// the first frame of the page that uses it. Reports to PageWarmUp once the frames are on screen.
Item {
    id: root

    width: 8
    height: 8
    opacity: 0.01

    // Drawn into the window and, as the frosted pane's backdrop, into a texture: both are compiled.
    Shape {
        id: backdrop

        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: 4
                centerY: 4
                focalX: 4
                focalY: 4
                centerRadius: 4
                focalRadius: 0

                GradientStop { position: 0; color: Qt.rgba(ZefaPalette.accent.r, ZefaPalette.accent.g, ZefaPalette.accent.b, 0.22) }
                GradientStop { position: 1; color: ZefaPalette.background }
            }

            PathLine { x: 8; y: 0 }
            PathLine { x: 8; y: 8 }
            PathLine { x: 0; y: 8 }
            PathLine { x: 0; y: 0 }
        }

        ShapePath {
            strokeColor: ZefaPalette.divider
            strokeWidth: 1
            fillColor: ZefaPalette.accent
            startX: 1
            startY: 1

            PathLine { x: 6; y: 1 }
            PathLine { x: 6; y: 6 }
        }
    }

    Effects.RectangularGlow {
        anchors.fill: parent
        visible: GraphicsInfo.api !== GraphicsInfo.Software
        glowRadius: 2
        spread: 0.1
        cornerRadius: 4
        color: ZefaPalette.accent
    }

    FrostedSurface {
        anchors.fill: parent
        backdrop: backdrop
        sigma: 10
        radius: 2
        tint: ZefaPalette.surface
    }

    // The render thread draws a frame while the next one is prepared: by the fourth, the first one with
    // the effects has been drawn.
    FrameAnimation {
        running: true
        onTriggered: {
            if (currentFrame >= 4) {
                running = false;
                PageWarmUp.effectsDrawn();
            }
        }
    }
}
