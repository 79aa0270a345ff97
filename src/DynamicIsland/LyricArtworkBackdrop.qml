import QtQuick
import Corvane

// The blurred artwork behind the lyric views: the picture enlarged by `artScale`
// at `artOpacity`, a wash of the artwork's colour, then a black scrim.
Item {
    id: backdrop
    property MusicNowPlayingStore store
    property real blurRadius: 28
    property real artOpacity: 0.65
    property real scrimOpacity: 0.48
    property real artScale: 1.2
    readonly property bool hasImage: art.hasImage

    clip: true
    LyricArtworkImage {
        id: art
        anchors.fill: parent
        store: backdrop.store
        blurRadius: backdrop.blurRadius
        opacity: backdrop.artOpacity
        scale: backdrop.artScale
    }
    Rectangle {
        anchors.fill: parent
        color: backdrop.store ? backdrop.store.artworkColor : "transparent"
        opacity: 0.22
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, backdrop.scrimOpacity)
    }
}
