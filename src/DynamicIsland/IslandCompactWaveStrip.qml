import QtQuick
import Corvane

// The small live visualizer behind the compact music bar: 28 bands of the
// current track at the store's extrapolated position, in the chosen style and
// the caller's tint; standing in the resting pose, without a timer, while not
// `active`.
Item {
    id: strip
    required property MusicNowPlayingStore music
    required property AppSettings settings
    required property color tint
    required property bool active
    // Whether it moves.
    readonly property alias ticking: canvas.ticking

    MusicVisualizerLive {
        id: canvas
        objectName: "waveStripCanvas"
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 2
        compact: true
        bandCount: 28
        music: strip.music
        active: strip.active
        style: strip.settings.islandVisualizerStyle
        tint: strip.tint
    }
}
