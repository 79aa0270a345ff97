import QtQuick
import Corvane

// A continuous slider drawn from the tokens. It shows `value` and, while the
// thumb is pressed or dragged, reports every position it passes through
// `moved(value)`, unrounded; the owner stores it and hands it back. Tab
// reaches it (a lagoon ring shows it has the keyboard); ← and → (↓ and ↑) move
// it a twentieth of its range, Home and End to its ends.
Item {
    id: control
    property real from: 0
    property real to: 1
    property real value: 0
    signal moved(real value)

    activeFocusOnTab: true
    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(control)
    Keys.onPressed: event => {
        const step = (control.to - control.from) / 20
        let next
        if (event.key === Qt.Key_Right || event.key === Qt.Key_Up)
            next = control.value + step
        else if (event.key === Qt.Key_Left || event.key === Qt.Key_Down)
            next = control.value - step
        else if (event.key === Qt.Key_Home)
            next = control.from
        else if (event.key === Qt.Key_End)
            next = control.to
        else
            return
        event.accepted = true
        control.moved(Math.max(control.from, Math.min(control.to, next)))
    }

    implicitWidth: 160
    implicitHeight: 20

    readonly property real knobSize: 16
    readonly property real span: width - knobSize
    readonly property real position: to > from ? Math.max(0, Math.min(1, (value - from) / (to - from))) : 0

    function valueAt(x) {
        const t = control.span > 0 ? Math.max(0, Math.min(1, (x - control.knobSize / 2) / control.span)) : 0
        return control.from + t * (control.to - control.from)
    }

    Rectangle {
        id: groove
        x: control.knobSize / 2
        width: control.span
        height: 4
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: TL.pillGray
        border.width: 1
        border.color: TL.divider
    }
    TLGradientShape {
        x: groove.x
        width: control.position * groove.width
        height: groove.height
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        fillColors: TL.accentColors
        fillStart: Qt.point(0, 0.5)
        fillEnd: Qt.point(1, 0.5)
    }
    Rectangle {
        id: knob
        objectName: "sliderKnob"
        width: control.knobSize
        height: width
        radius: width / 2
        x: control.position * control.span
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        border.width: area.pressed ? 2 : 1
        border.color: area.pressed ? TL.lagoon : TL.fade(TL.textSecondary, 0.45)
    }
    TLFocusRing {
        radius: height / 2
    }
    MouseArea {
        id: area
        anchors.fill: parent
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => control.moved(control.valueAt(mouse.x))
        onPositionChanged: mouse => {
            if (pressed)
                control.moved(control.valueAt(mouse.x))
        }
    }
}
