import QtQuick
import Corvane

// A golden-to-lagoon band that sweeps over its parent every 2.2 s (place it as
// the last child; it takes no input). Nothing shows under reduce motion.
Item {
    id: shimmer
    anchors.fill: parent
    clip: true
    enabled: false
    readonly property bool moving: !IslandTheme.reduceMotion()
    visible: moving

    Rectangle {
        id: band
        width: shimmer.width * 0.38
        height: shimmer.height
        x: -width
        opacity: 0.9
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.33; color: Qt.rgba(TL.golden.r, TL.golden.g, TL.golden.b, 0.55) }
            GradientStop { position: 0.66; color: Qt.rgba(TL.lagoon.r, TL.lagoon.g, TL.lagoon.b, 0.35) }
            GradientStop { position: 1; color: "transparent" }
        }
        NumberAnimation on x {
            running: shimmer.moving && shimmer.visible
            from: -band.width
            to: shimmer.width
            duration: 2200
            loops: Animation.Infinite
        }
    }
}
