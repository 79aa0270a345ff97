import QtQuick

// Shift and the wheel over a block of an answer that scrolls sideways (a wide
// table or code) scroll it sideways, as a mouse without a sideways wheel asks;
// the plain wheel goes on to the chat's list. Declared in the block, or inside
// its flickable.
WheelHandler {
    id: handler

    required property Flickable flickable
    // Pixels the block moves per notch of the wheel.
    readonly property real notch: Application.styleHints.wheelScrollLines * 20

    acceptedModifiers: Qt.ShiftModifier
    enabled: flickable.interactive
    onWheel: event => {
        // Turning the wheel towards the user moves the view on to the right; a
        // system that turns Shift and the wheel into a sideways wheel says so in x.
        const pixels = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.pixelDelta.x
        const angle = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
        const step = pixels !== 0 ? -pixels : -angle / 120 * notch
        const last = Math.max(0, flickable.contentWidth - flickable.width)
        flickable.contentX = Math.max(0, Math.min(last, flickable.contentX + step))
    }
}
