import QtQuick
import Corvane

// The collapsed island: a dark capsule hanging from the top edge. Content comes
// with the compact view; a click toggles the island.
Item {
    id: pill
    property bool hoverPrimed: false
    signal clicked

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TL.sidebarDeep
        border.width: 1
        border.color: pill.hoverPrimed ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(1, 1, 1, 0.08)
        scale: pill.hoverPrimed ? 1.025 : 1
        Behavior on scale {
            enabled: !IslandTheme.reduceMotion()
            NumberAnimation { duration: IslandTheme.microSpringMs(); easing.type: Easing.OutCubic }
        }
    }

    TapHandler {
        onTapped: pill.clicked()
    }
}
