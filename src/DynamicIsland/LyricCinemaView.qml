pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The full-screen cinema lyrics: the artwork, the track, the current line large
// with its translation and the next two lines, over the blurred artwork or black.
// A double click anywhere or the exit button ends the cinema mode; Escape is
// handled by the window, which holds the keyboard focus while it is up.
Item {
    id: cinema
    objectName: "lyricCinemaView"
    required property MusicNowPlayingStore music
    required property AppSettings settings
    required property LyricBarrageWindowManager manager

    readonly property bool showTranslation: cinema.settings.lyricsShowTranslation
        && cinema.music.currentLyricTranslation.length > 0
    // The rows after the current one, at most two.
    readonly property var nextLines: {
        const rows = cinema.music.nearbyLyricLines
        const next = []
        for (let i = 0; i < rows.length && next.length < 2; ++i)
            if (rows[i].offset > 0)
                next.push(rows[i].text)
        return next
    }
    readonly property bool artworkShown: cinema.settings.lyricsArtworkBackdrop && backdrop.hasImage

    function exitCinema() {
        cinema.settings.lyricsCinemaMode = false
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    LyricArtworkBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: cinema.artworkShown
        store: cinema.music
        blurRadius: 56
        artOpacity: 0.82
        scrimOpacity: 0.52
        artScale: 1.15
    }
    Rectangle {
        anchors.fill: parent
        visible: !cinema.artworkShown
        color: Qt.rgba(0, 0, 0, 0.78)
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: cinema.exitCinema()
    }

    Column {
        id: stack
        anchors.centerIn: parent
        width: parent.width
        spacing: 28

        Item {
            visible: backdrop.hasImage
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 100
            LyricArtworkImage {
                objectName: "cinemaThumbnail"
                width: 96
                height: 96
                store: cinema.music
                radius: 16
            }
        }
        Text {
            objectName: "cinemaTrackLine"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 96)
            text: cinema.manager.trackLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.55)
        }
        Text {
            id: currentLine
            objectName: "cinemaCurrentLine"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(900, parent.width - 96)
            text: cinema.music.currentLyricLine
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 44
            font.weight: Font.DemiBold
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.5)
            TulnValueChangeEffect {
                value: cinema.music.currentLyricLine
                preset: "lyricShine"
                maskSource: currentLine
            }
        }
        Text {
            objectName: "cinemaTranslation"
            visible: cinema.showTranslation
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(800, parent.width - 96)
            text: cinema.music.currentLyricTranslation
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 22
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        Column {
            objectName: "cinemaNextLines"
            visible: cinema.nextLines.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 12
            spacing: 8
            Repeater {
                model: cinema.nextLines
                delegate: Text {
                    required property string modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, stack.width - 96)
                    text: modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.35)
                }
            }
        }
    }

    Rectangle {
        objectName: "cinemaExit"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 36
        width: exitLabel.implicitWidth + 28
        height: exitLabel.implicitHeight + 16
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        Text {
            id: exitLabel
            anchors.centerIn: parent
            text: qsTr("退出影院 Esc")
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: cinema.exitCinema()
        }
    }
}
