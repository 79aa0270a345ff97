import QtQuick
import Corvane

// Plays a named change effect over its parent each time `value` changes, either
// way (a completed focus run, a ticked todo, a new lyric line). Under reduce
// motion nothing plays and the parent looks as it would without it. Place it as
// the last child.
Item {
    id: effect
    anchors.fill: parent
    enabled: false

    property var value
    property string preset
    property alias radius: shine.radius
    property alias maskSource: shine.maskSource
    readonly property alias playing: shine.playing

    QtObject {
        id: watched
        property var last
        property bool ready: false
    }
    Component.onCompleted: {
        watched.last = effect.value
        watched.ready = true
    }
    onValueChanged: {
        if (!watched.ready)
            return
        const changed = effect.value !== watched.last
        watched.last = effect.value
        const played = TulnEffects.changeEffect(effect.preset, changed)
        if (played.kind === "shine")
            shine.play(played.durationMs)
    }

    TulnShine { id: shine }
}
