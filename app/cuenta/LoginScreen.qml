pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    Item {
        id: glow

        // Gold at 22 % in the centre (60 % of the way up from the middle) fading to the page colour at
        // 1.2 times the shorter side.
        anchors.fill: parent
        clip: true

        Image {
            id: gradientDisc

            readonly property real radius: Math.min(glow.width, glow.height) * 1.2

            x: glow.width / 2 - radius
            y: glow.height * 0.2 - radius
            width: 2 * radius
            height: 2 * radius
            source: "image://assets/glows/login_backdrop"
        }

        Rectangle {
            // The page colour wherever the page reaches beyond the image (a frame around it, as wide as
            // the page). Inside the circle the backdrop stays translucent, which the card's blur keeps.
            readonly property real frame: Math.max(glow.width, glow.height)

            x: gradientDisc.x - frame
            y: gradientDisc.y - frame
            width: gradientDisc.width + 2 * frame
            height: gradientDisc.height + 2 * frame
            color: "transparent"
            border.width: frame
            border.color: ZefaPalette.background
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GoldGlow {
            // The card's gold glow, 18 below it.
            x: card.x
            y: card.y + 18
            width: card.width
            height: card.height
            image: "login_card"
            outset: 58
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
