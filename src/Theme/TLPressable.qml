import QtQuick
import Corvane

// Press feedback shared by the page buttons: the whole control shrinks to
// `pressScale` while pressed and, with `glow`, lights a soft lagoon halo.
Item {
    id: control
    property real pressScale: 0.96
    property bool glow: false
    readonly property bool pressed: area.pressed
    readonly property bool hovered: area.containsMouse
    default property alias content: body.data
    signal clicked

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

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

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
}
