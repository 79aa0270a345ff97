import QtQuick
import Corvane

// Press feedback shared by the page buttons: the whole control shrinks to
// `pressScale` while pressed and, with `glow`, lights a soft lagoon halo.
// Tab reaches it (a lagoon ring shows it has the keyboard), and Return, Enter
// or Space presses it.
Item {
    id: control
    property real pressScale: 0.96
    property bool glow: false
    // The focus ring's corner radius: the control's own, plus the ring's gap.
    property real focusRadius: Math.min(height / 2, 12) + 3
    readonly property bool pressed: area.pressed
    readonly property bool hovered: area.containsMouse
    default property alias content: body.data
    signal clicked

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    activeFocusOnTab: true
    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(control)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                control.clicked()
            event.accepted = true
        }
    }

    Item {
        id: body
        anchors.fill: parent
        scale: control.pressed ? control.pressScale : 1
        layer.enabled: control.glow && control.pressed && TL.shaderEffects
        layer.effect: TLGlow {
            radius: 10
            samples: 21
            color: TL.fade(TL.lagoon, 0.45)
        }
        Behavior on scale {
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
    }

    TLFocusRing {
        radius: control.focusRadius
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
}
