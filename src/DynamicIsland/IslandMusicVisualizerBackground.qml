pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// The live backdrop of the expanded island: black, the blurred artwork, and
// while music plays a glow with the full-size visualizer (at most 20 frames a
// second, and no timer at all while paused, idle or switched off).
Item {
    id: background
    required property MusicNowPlayingStore music
    required property AppSettings settings
    // The outline's bottom corner radius; every layer is clipped to it.
    property real bottomCornerRadius: 30

    IslandMusicViewModel {
        id: vm
        music: background.music
    }
    readonly property bool active: settings.islandMusicVisualizer && !music.isIdle && vm.isPlaying
    readonly property bool showArtworkBackdrop: settings.islandArtworkBackdrop && vm.hasArtwork

    IslandPanelChrome {
        id: outline
        anchors.fill: parent
        visible: false
        bottomCornerRadius: background.bottomCornerRadius
    }
    // Black and the artwork change seldom: one cached layer, masked to the outline.
    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: outline
        }
        Rectangle {
            anchors.fill: parent
            color: "black"
        }
        AlbumArtBlurBackdrop {
            objectName: "visualizerArtBackdrop"
            anchors.fill: parent
            visible: opacity > 0
            opacity: background.showArtworkBackdrop ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
            image: vm.artwork
            tint: background.music.artworkColor
            blurRadius: 42
            artOpacity: 0.72
            scrimOpacity: background.active ? 0.38 : 0.55
            showTintWash: true
            artScale: 1.22
        }
    }
    MusicVisualizerLive {
        objectName: "backgroundVisualizer"
        anchors.fill: parent
        visible: opacity > 0
        opacity: background.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
        glow: true
        fusedCornerRadius: background.bottomCornerRadius
        compact: false
        bandCount: 32
        music: background.music
        active: background.active
        style: background.settings.islandVisualizerStyle
        tint: vm.visualTint
    }
}
