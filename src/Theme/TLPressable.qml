import QtQuick
import Corvane

// The pressable look of the main window's buttons: wrap a button's label and
// bind `pressed`. Scales to `pressedScale`, dims slightly and, with `glow`,
// casts a sunset-coloured glow.
Item {
    id: pressable
    property bool pressed: false
    property real pressedScale: 0.96
    property bool glow: false
    default property alias content: label.data
    implicitWidth: label.childrenRect.width
    implicitHeight: label.childrenRect.height

    Rectangle {
        id: glowShape
        anchors.fill: label
        anchors.topMargin: pressable.pressed ? 1 : 4
        anchors.bottomMargin: pressable.pressed ? -1 : -4
        radius: height / 2
        visible: pressable.glow
        color: Qt.rgba(TL.sunset.r, TL.sunset.g, TL.sunset.b, pressable.pressed ? 0.18 : 0.34)
        opacity: 0.5
    }
    Item {
        id: label
        anchors.fill: parent
        scale: pressable.pressed ? pressable.pressedScale : 1
        opacity: pressable.pressed ? 0.97 : 1
        Behavior on scale {
            NumberAnimation {
                duration: IslandTheme.reduceMotion() ? IslandTheme.fadeQuickMs() : CorvaneMotion.pressMs
                easing.type: Easing.OutCubic
            }
        }
    }
}
