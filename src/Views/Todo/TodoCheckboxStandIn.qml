import QtQuick
import Corvane

// The round completion box of the main-window todo surface.
Item {
    id: box
    property bool isDone: false
    property real size: 18
    signal clicked

    implicitWidth: size
    implicitHeight: size
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: box.isDone ? TL.fade(TL.lagoon, 0.15) : "transparent"
        border.width: 1.5
        border.color: box.isDone ? TL.lagoon : TL.fade(TL.textSecondary, 0.35)
    }
    Text {
        visible: box.isDone
        anchors.centerIn: parent
        text: Symbols.glyph("checkmark")
        font.family: Symbols.fontFamily
        font.pixelSize: box.size * 0.7
        font.weight: Font.Bold
        color: TL.lagoon
    }
    MouseArea {
        anchors.fill: parent
        onClicked: box.clicked()
    }
}
