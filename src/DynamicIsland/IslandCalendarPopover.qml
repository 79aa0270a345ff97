import QtQuick
import QtQuick.Templates as T
import Corvane

// A small dark panel of the calendar card, under the control it belongs to (its
// parent item), kept inside the island window. It shows while `shown` is set;
// a press outside its control or Escape closes it and reports `dismissed`.
T.Popup {
    id: popover
    property bool shown: false
    signal dismissed

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 4 : 0
    width: 220
    padding: 12
    margins: 4
    closePolicy: T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnEscape

    onShownChanged: shown ? open() : close()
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
