import QtQuick
import Corvane

// A small button on the dark island surface: near-white with black text when
// active, otherwise white-on-dark with hover and press fills; shrinks while pressed.
Item {
    id: control
    property bool active: false
    property alias text: label.text
    signal clicked
    implicitWidth: Math.max(22, label.implicitWidth + 10)
    implicitHeight: Math.max(18, label.implicitHeight + 4)

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: IslandTheme.controlButtonFill(control.active, tap.pressed, hover.hovered)
        scale: tap.pressed ? 0.92 : 1
        Behavior on color { ColorAnimation { duration: IslandTheme.microSpringMs() } }
        Behavior on scale { NumberAnimation { duration: IslandTheme.microSpringMs(); easing.type: Easing.OutCubic } }
        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: control.active ? "black" : IslandTheme.textSecondary
        }
    }
    HoverHandler { id: hover }
    TapHandler { id: tap; onTapped: control.clicked() }
}
