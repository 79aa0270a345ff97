import QtQuick
import Corvane

// Capsule toolbar button with an active and a hover look; colours switch at once.
TLPressable {
    id: chip
    property string title
    property bool isActive: false
    property color accent: TL.accent
    readonly property var colors: TL.toolbarChipColors(isActive, hovered, accent)

    Item {
        implicitWidth: label.implicitWidth + 22
        implicitHeight: label.implicitHeight + 12
        TLGradientShape {
            anchors.fill: parent
            fillColors: [chip.colors.fill]
            strokeColors: [chip.colors.border]
            strokeWidth: 1
            strokeInside: true
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: chip.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            color: chip.colors.text
        }
    }
}
