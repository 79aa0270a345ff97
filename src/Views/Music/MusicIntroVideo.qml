import QtQuick
import QtMultimedia
import Corvane

// The music page's intro clip with a play and pause button of our own; it never
// starts by itself.
Item {
    id: intro
    property url source
    clip: true
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "black"
    }
    MediaPlayer {
        id: player
        source: intro.source
        videoOutput: output
        audioOutput: AudioOutput {}
    }
    VideoOutput {
        id: output
        anchors.fill: parent
    }
    Rectangle {
        objectName: "introPlay"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 12
        width: 36
        height: 36
        radius: 18
        color: Qt.rgba(0, 0, 0, 0.55)
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph(player.playbackState === MediaPlayer.PlayingState ? "pause.fill" : "play.fill")
            font.family: Symbols.fontFamily
            font.pixelSize: 18
            color: "white"
        }
        TLClickArea {
            anchors.fill: parent
            onActivated: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
        }
    }
    Component.onDestruction: player.pause()
}
