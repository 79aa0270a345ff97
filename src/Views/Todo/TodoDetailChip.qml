import QtQuick
import Corvane

// A capsule choice of the todo forms: tinted in its accent while selected.
Rectangle {
    id: chip
    property string title
    property bool selected: false
    property color accent: TL.lagoon
    signal clicked

    width: label.implicitWidth + 24
    height: label.implicitHeight + 16
    radius: height / 2
    color: selected ? TL.fade(accent, 0.12) : "white"
    border.width: selected ? 1 : 0
    border.color: TL.fade(accent, 0.35)
    Text {
        id: label
        anchors.centerIn: parent
        text: chip.title
        font.pixelSize: 12
        font.weight: Font.Medium
        color: chip.selected ? chip.accent : TL.textSecondary
    }
    // Tab reaches it too; Return, Enter or Space picks it.
    TLClickArea {
        anchors.fill: parent
        onActivated: chip.clicked()
    }
}
