import QtQuick

// A vertical list whose rows stand `inset` from both sides (rows take `rowWidth`), while its scroll bar
// and its flicking area keep the full width. Qt 6.4 keeps a vertical list's horizontal position when
// its side margins change, so after the window crossed a breakpoint the rows would stand off-centre
// (24 on the left and 8 on the right at 480): the position follows the margin here.
ListView {
    id: root

    property real inset: 0
    readonly property real rowWidth: width - leftMargin - rightMargin

    leftMargin: inset
    rightMargin: inset
    onLeftMarginChanged: contentX = -leftMargin
}
