pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The live backdrop of the expanded island: black, the blurred artwork, and
// while music plays a glow with the full-size visualizer (at most 20 frames a
// second, and no timer at all while paused, idle or switched off). With
// neither music playing nor artwork to show it draws nothing.
Item {
    id: background
    required property MusicNowPlayingStore music
    required property AppSettings settings
    // The outline's bottom corner radius; every layer is clipped to it.
    property real bottomCornerRadius: 30
    // Plain opaque items over the backdrop (the veils under the cards).
    property list<Item> covers

    IslandMusicViewModel {
        id: vm
        music: background.music
    }
    readonly property bool active: settings.islandMusicVisualizer && !music.isIdle && vm.isPlaying
    readonly property bool showArtworkBackdrop: settings.islandArtworkBackdrop && vm.hasArtwork
    // Whether the black covers the whole island: while nothing plays and no
    // artwork shows it fades out, and the island's own chrome (the chosen
    // background style) shows through.
    readonly property bool opaque: black.opacity === 1
    readonly property bool artShownWhole: artBackdrop.opacity === 1 && artBackdrop.artShownWhole

    // Black and the artwork, each clipped to the outline as it is painted: an
    // offscreen mask over them would be composited again with every frame of
    // the visualizer, and the software scene graph draws no such mask at all.
    IslandOutlineFill {
        id: black
        objectName: "visualizerBlack"
        anchors.fill: parent
        bottomCornerRadius: background.bottomCornerRadius
        color: "black"
        visible: opacity > 0
        opacity: background.active || background.showArtworkBackdrop ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
    }
    AlbumArtBlurBackdrop {
        id: artBackdrop
        objectName: "visualizerArtBackdrop"
        anchors.fill: parent
        fusedCornerRadius: background.bottomCornerRadius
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
    MusicVisualizerLive {
        objectName: "backgroundVisualizer"
        anchors.fill: parent
        visible: opacity > 0
        opacity: background.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
        glow: true
        fusedCornerRadius: background.bottomCornerRadius
        // Each frame carries what it stands on, plain black or the artwork over
        // black once that shows whole: opaque, it is copied to the window with
        // nothing drawn under it. While the artwork fades the frame stands on it.
        underColor: !artBackdrop.visible || background.artShownWhole ? "black" : "transparent"
        artLayer: background.artShownWhole ? artBackdrop.artLayer : null
        // Qt 6.4's qmllint takes a QML list of items for another type than the
        // canvas's list property of items, which it is assigned to as it stands.
        covers: background.covers // qmllint disable type
        compact: false
        bandCount: 32
        music: background.music
        active: background.active
        style: background.settings.islandVisualizerStyle
        tint: vm.visualTint
    }
}
