import QtQuick
import QtQuick.Templates as T
import Corvane

// A small dark panel of the calendar card beside the control it belongs to (its
// parent item), on the side `edge` names, vertically centred on the control and
// kept inside the island's scene (and below `area`'s top, when set). The window
// is only as tall as the island, so
// the panel opens beside its control rather than under it, and never covers the
// control the pointer rests on. It shows while `shown` is set; a press outside
// its control or Escape closes it and reports `dismissed`.
T.Popup {
    id: popover
    property bool shown: false
    property int edge: Qt.LeftEdge
    required property real windowWidth
    required property real windowHeight
    // When set, the panel stays below this item's top (the card's), clear of
    // the island's tab bar above the cards.
    property Item area: null
    // The height the panel may take from where it may start down to the
    // window's bottom; set on each placement.
    property real verticalRoom: windowHeight - 8
    signal dismissed

    padding: 12
    // The templates give a popup no size of their own: it is its content's.
    implicitHeight: contentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnEscape

    function place() {
        if (!parent)
            return
        const origin = parent.mapToItem(parent.Window.contentItem, 0, 0)
        const room = edge === Qt.LeftEdge ? origin.x - 8 : windowWidth - origin.x - parent.width - 8
        width = Math.min(220, room)
        x = edge === Qt.LeftEdge ? -width - 4 : parent.width + 4
        const top = area ? Math.max(4, area.mapToItem(area.Window.contentItem, 0, 0).y) : 4
        verticalRoom = windowHeight - 4 - top
        const centred = (parent.height - implicitHeight) / 2
        y = Math.max(top - origin.y, Math.min(centred, windowHeight - 4 - implicitHeight - origin.y))
    }
    onAboutToShow: place()
    onParentChanged: place()
    onImplicitHeightChanged: place()
    onShownChanged: shown ? open() : close()
    // Made while it should show (a panel made on first use).
    Component.onCompleted: if (shown) open()
    onClosed: {
        if (shown)
            dismissed()
    }

    background: Rectangle {
        radius: 10
        color: IslandTheme.tooltipFill
        border.width: 1
        border.color: IslandTheme.tooltipBorder
    }
}
