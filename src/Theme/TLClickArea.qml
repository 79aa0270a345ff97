import QtQuick
import Corvane

// A click area the keyboard reaches too: Tab stops on it while it is enabled
// and shows (Tab passes over hidden and disabled items by itself), a lagoon
// ring is drawn around `ringAround` (the item it sits in, unless set) while it
// has the keyboard, and Return, Enter or Space presses it. `activated` comes from a left click and from those keys alike; handle
// that rather than `clicked`.
MouseArea {
    id: area
    property Item ringAround: parent
    // The ring's corner radius: the control's own, plus the ring's gap.
    property real focusRadius: ringAround ? Math.min(ringAround.height / 2, 12) + 3 : 0
    signal activated

    activeFocusOnTab: true
    onClicked: mouse => {
        if (mouse.button === Qt.LeftButton)
            area.activated()
    }
    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(ringAround ? ringAround : area)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                area.activated()
            event.accepted = true
        }
    }

    TLFocusRing {
        parent: area.ringAround
        owner: area
        radius: area.focusRadius
    }
}
