import QtQuick
import Corvane

// The collapsed island's music row: the album art (or the player chips while
// two or more players are live), the title, the lyric line or another trailing
// text and an activity symbol, on a black capsule that can carry the blurred
// artwork and, while music plays, the wave strip. Outside text is plain text.
Item {
    id: bar
    required property MusicNowPlayingStore music
    required property AppSettings settings

    IslandMusicViewModel {
        id: vm
        music: bar.music
        showSongTitle: bar.settings.showSongTitle
        showLyrics: bar.settings.showLyrics
    }
    readonly property bool visualActive: settings.islandMusicVisualizer && !music.isIdle && vm.isPlaying
    readonly property bool showsChips: vm.chips.length >= 2

    implicitHeight: 32
    height: 32

    Item {
        id: capsule
        anchors.fill: parent

        // The capsule clip is drawn by the layers themselves (the wave strip's
        // padding keeps it inside), so nothing is composited offscreen per frame.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "black"
        }
        AlbumArtBlurBackdrop {
            objectName: "barArtBackdrop"
            anchors.fill: parent
            radius: height / 2
            visible: opacity > 0
            opacity: bar.settings.islandArtworkBackdrop && vm.hasArtwork ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
            image: vm.artwork
            tint: bar.music.artworkColor
            blurRadius: 18
            artOpacity: 0.55
            scrimOpacity: 0.5
            showTintWash: true
            artScale: 1.35
        }
        IslandCompactWaveStrip {
            id: wave
            objectName: "barWaveStrip"
            anchors.fill: parent
            visible: opacity > 0
            opacity: bar.visualActive ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
            music: bar.music
            settings: bar.settings
            tint: vm.visualTint
            active: bar.visualActive
        }
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        // What the flexible spacer takes: the row less every other element.
        readonly property real spacerWidth: Math.max(6, width - leading.width - title.width - trailing.width
                                                        - symbol.width - 4 * spacing)

        Item {
            id: leading
            anchors.verticalCenter: parent.verticalCenter
            width: bar.showsChips ? chips.implicitWidth : 22
            height: 22
            IslandMusicSourceChips {
                id: chips
                anchors.verticalCenter: parent.verticalCenter
                model: vm
            }
            AlbumArtThumbnail {
                objectName: "barArtwork"
                visible: !bar.showsChips
                size: 22
                cornerRadius: 11
                circular: true
                image: vm.artwork
                fallbackAppPath: vm.bundlePath
                trackIdentity: vm.barTrackIdentity
            }
        }
        Text {
            id: title
            objectName: "barTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 180)
            text: vm.compactTitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            HoverHandler { id: titleHover }
            IslandToolTip {
                visible: titleHover.hovered
                text: vm.title
            }
        }
        Item {
            width: row.spacerWidth
            height: 1
        }
        Text {
            id: trailing
            objectName: "barTrailing"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 140)
            horizontalAlignment: Text.AlignRight
            text: vm.compactTrailingText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.75)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: symbol
            objectName: "barSymbol"
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph(vm.isPlaying ? "waveform" : "music.note")
            font.family: Symbols.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.85)
        }
    }
    // While the strip moves, the art and texts come to the screen as one
    // picture.
    PictureOverMotion {
        objectName: "barPicture"
        source: row
        active: !TL.shaderEffects && wave.visible && wave.ticking
    }
}
