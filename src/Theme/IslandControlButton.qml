import QtQuick
import Corvane

// A small control on the dark island surface: a symbol on a rounded fill that
// follows active, pressed and hover. It animates whatever the motion setting.
Item {
    id: button
    property string symbol
    property real symbolSize: 9
    property bool active: false
    // The symbol's colour while not active.
    property color tint: IslandTheme.textSecondary
    property string help
    readonly property bool pressed: area.pressed
    signal clicked

    implicitWidth: Math.max(22, glyph.implicitWidth + 10)
    implicitHeight: Math.max(18, glyph.implicitHeight + 4)

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: IslandTheme.controlButtonFill(button.active, area.pressed, area.containsMouse)
        Behavior on color { ColorAnimation { duration: IslandTheme.microSpringMs() } }
    }
    Text {
        id: glyph
        anchors.centerIn: parent
        text: Symbols.glyph(button.symbol)
        font.family: Symbols.fontFamily
        font.pixelSize: button.symbolSize + 2
        color: button.active ? "black" : button.tint
    }
    scale: area.pressed ? 0.92 : 1
    Behavior on scale { NumberAnimation { duration: IslandTheme.microSpringMs(); easing.type: Easing.OutCubic } }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    IslandToolTip {
        visible: area.containsMouse && button.help.length > 0
        text: button.help
    }
}
