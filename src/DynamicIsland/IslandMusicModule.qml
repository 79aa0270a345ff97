import QtQuick
import Corvane

// The island's music card: a placeholder while no player is live; otherwise the
// player chips, the artwork with a player badge, title, artist and player, the
// lyric line, three transport buttons and a thin progress bar with times. The
// bar moves only when the store publishes a new record; the card runs no timer.
Item {
    id: card
    required property MusicNowPlayingStore music
    required property AppSettings settings

    IslandMusicViewModel {
        id: vm
        music: card.music
    }
    readonly property bool idle: music.isIdle

    width: idle ? 300 : 320
    implicitHeight: Math.max(148, (idle ? idleRow.implicitHeight : live.implicitHeight) + 20)

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: IslandTheme.cardFill
    }

    Row {
        id: idleRow
        objectName: "musicIdle"
        visible: card.idle
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 10
        Rectangle {
            width: 88
            height: 88
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph("music.note")
                font.family: Symbols.fontFamily
                font.pixelSize: 28
                color: Qt.rgba(1, 1, 1, 0.3)
            }
        }
        // The texts take the card's room right of the placeholder art, and the
        // hint wraps inside it.
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: card.width - idleRow.x - 88 - idleRow.spacing - 12
            spacing: 4
            Text { text: "dodu"; font.pixelSize: 14; font.weight: Font.DemiBold; color: Qt.rgba(1, 1, 1, 0.5) }
            Text { text: qsTr("暂无音乐播放"); font.pixelSize: 12; color: Qt.rgba(1, 1, 1, 0.35) }
            Text {
                objectName: "musicIdleHint"
                width: parent.width
                text: qsTr("打开 QQ音乐、网易云、Spotify 或其他播放器即可")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.25)
            }
        }
    }

    Column {
        id: live
        objectName: "musicLive"
        visible: !card.idle
        x: 10
        y: 10
        width: card.width - 20
        spacing: 8

        IslandMusicSourceChips {
            model: vm
        }

        Row {
            id: artRow
            spacing: 12
            width: parent.width

            Item {
                id: art
                width: 88
                height: 88
                AlbumArtThumbnail {
                    objectName: "cardArtwork"
                    size: 88
                    cornerRadius: 12
                    image: vm.artwork
                    fallbackAppPath: vm.cardAppPath
                    circular: false
                    trackIdentity: vm.cardTrackIdentity
                }
                Rectangle {
                    objectName: "sourceBadge"
                    x: 4
                    y: parent.height - height - 4
                    width: badgeGlyph.implicitWidth + 10
                    height: badgeGlyph.implicitHeight + 10
                    radius: 5
                    color: vm.badgeColor
                    Text {
                        id: badgeGlyph
                        anchors.centerIn: parent
                        text: Symbols.glyph(vm.badgeSymbol)
                        font.family: Symbols.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.Bold
                        color: "white"
                    }
                }
            }

            Column {
                id: info
                anchors.verticalCenter: parent.verticalCenter
                width: artRow.width - art.width - artRow.spacing
                spacing: 6

                Row {
                    spacing: 6
                    width: parent.width
                    Text {
                        id: titleText
                        objectName: "cardTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, info.width - playingGlyph.width - 6)
                        text: vm.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        HoverHandler { id: titleHover }
                        IslandToolTip {
                            visible: titleHover.hovered
                            text: vm.titleToolTip
                        }
                    }
                    Text {
                        id: playingGlyph
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph(vm.isPlaying ? "waveform" : "music.note")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                }
                Text {
                    objectName: "cardArtistLine"
                    width: parent.width
                    text: vm.artistLine
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.55)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    id: lyric
                    objectName: "cardLyric"
                    visible: card.settings.showLyrics && card.music.currentLyricLine.length > 0
                    width: parent.width
                    text: card.music.currentLyricLine
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.82)
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    TulnValueChangeEffect {
                        value: lyric.text
                        preset: "lyricShine"
                    }
                }
                Row {
                    spacing: 14
                    TransportButton { objectName: "previousButton"; symbol: "backward.fill"; pixelSize: 12; onClicked: vm.previousTrack() }
                    TransportButton {
                        objectName: "playPauseButton"
                        symbol: vm.isPlaying ? "pause.fill" : "play.fill"
                        pixelSize: 14
                        onClicked: vm.playPause()
                    }
                    TransportButton { objectName: "nextButton"; symbol: "forward.fill"; pixelSize: 12; onClicked: vm.nextTrack() }
                }
                Column {
                    width: parent.width
                    spacing: 2
                    Item {
                        width: parent.width
                        height: 3
                        Rectangle {
                            anchors.fill: parent
                            radius: 1.5
                            color: Qt.rgba(1, 1, 1, 0.12)
                        }
                        Rectangle {
                            objectName: "progressFill"
                            width: Math.max(4, parent.width * vm.progress)
                            height: 3
                            radius: 1.5
                            color: Qt.rgba(1, 1, 1, 0.55)
                        }
                    }
                    Item {
                        width: parent.width
                        height: elapsedText.implicitHeight
                        Text {
                            id: elapsedText
                            objectName: "elapsedText"
                            text: vm.elapsedText
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                        Text {
                            objectName: "durationText"
                            anchors.right: parent.right
                            text: vm.durationText
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                    }
                }
            }
        }
    }

    component TransportButton: Item {
        id: button
        property string symbol
        property int pixelSize: 12
        signal clicked
        width: glyph.implicitWidth
        height: glyph.implicitHeight
        Text {
            id: glyph
            text: Symbols.glyph(button.symbol)
            font.family: Symbols.fontFamily
            font.pixelSize: button.pixelSize
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            onClicked: button.clicked()
        }
    }
}
