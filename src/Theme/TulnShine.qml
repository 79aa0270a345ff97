import QtQuick
import Corvane

// A slanted band of light that sweeps once across its parent, from the leading to
// the trailing edge. It lights the parent's area rounded by `radius`, or only the
// opaque pixels of `maskSource` (text, a ring), which it must then cover exactly.
// Place it as the last child; it takes no input and draws nothing at rest.
Item {
    id: shine
    anchors.fill: parent
    enabled: false

    property real radius: 0
    property Item maskSource: null
    // Where the band is: 0 before the leading edge, 1 past the trailing edge.
    property real progress: 0
    readonly property bool playing: sweep.running

    function play(durationMs) {
        sweep.stop()
        sweep.duration = durationMs
        sweep.start()
    }

    visible: progress > 0 && progress < 1 && width > 0 && height > 0

    readonly property real slant: TulnEffects.shineSlantDegrees * Math.PI / 180
    readonly property real bandWidth: width * TulnEffects.shineBandWidth
    // Half the band's horizontal extent over the parent's height, so that it starts
    // and ends wholly outside.
    readonly property real halfSpan: (bandWidth / Math.cos(slant) + height * Math.tan(slant)) / 2

    Item {
        id: light
        anchors.fill: parent
        visible: false
        clip: true
        Rectangle {
            width: shine.bandWidth
            height: Math.hypot(shine.width, shine.height) * 1.5
            x: -shine.halfSpan + shine.progress * (shine.width + 2 * shine.halfSpan) - width / 2
            y: (shine.height - height) / 2
            rotation: TulnEffects.shineSlantDegrees
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, TulnEffects.shinePeakOpacity) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    Rectangle {
        id: roundedArea
        anchors.fill: parent
        radius: shine.radius
        visible: false
    }
    TLOpacityMask {
        anchors.fill: parent
        source: light
        maskSource: shine.maskSource ? shine.maskSource : roundedArea
    }

    NumberAnimation {
        id: sweep
        target: shine
        property: "progress"
        from: 0
        to: 1
        easing.type: Easing.InOutQuad
        onStopped: shine.progress = 0
    }
}
