pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The desktop KTV panel: the current lyric line among up to two lines before and
// after it, over the blurred artwork or a dark fill. Unlocked, it shows a handle
// and a drag anywhere moves the panel through the manager, which stores the drop.
Item {
    id: ktv
    objectName: "lyricKTVView"
    required property MusicNowPlayingStore music
    required property AppSettings settings
    required property LyricBarrageWindowManager manager

    readonly property bool locked: ktv.settings.lyricsPanePositionLocked
    // The store's rows; without them, the current line alone.
    readonly property var rows: ktv.music.nearbyLyricLines.length > 0 ? ktv.music.nearbyLyricLines
        : ktv.music.currentLyricLine.length === 0 ? []
        : [{offset: 0, text: ktv.music.currentLyricLine, translation: ktv.music.currentLyricTranslation}]
    readonly property bool showTranslation: ktv.settings.lyricsShowTranslation && ktv.manager.trackHasTranslation
    readonly property bool artworkShown: ktv.settings.lyricsArtworkBackdrop && artwork.hasImage

    Item {
        id: face
        anchors.fill: parent
        // Without shader effects the corners stay square rather than the panel undrawn.
        layer.enabled: TL.shaderEffects
        layer.effect: LyricRoundedClip { radius: 18 }

        Rectangle {
            anchors.fill: parent
            visible: !ktv.artworkShown
            color: Qt.rgba(0, 0, 0, 0.32)
        }
        LyricArtworkBackdrop {
            id: artwork
            anchors.fill: parent
            visible: ktv.artworkShown
            store: ktv.music
            blurRadius: 28
            artOpacity: 0.65
            scrimOpacity: 0.48
            artScale: 1.2
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, ktv.artworkShown ? 0.18 : 0)
        }

        Column {
            anchors.fill: parent
            Item {
                objectName: "ktvDragHandle"
                visible: !ktv.locked
                width: parent.width
                height: visible ? 14 : 0
                Rectangle {
                    x: (parent.width - width) / 2
                    y: 8
                    width: 36
                    height: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.35)
                }
            }
            Item {
                width: parent.width
                height: parent.height - (ktv.locked ? 0 : 14)
                Column {
                    id: rowStack
                    x: 18
                    width: parent.width - 36
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: ktv.showTranslation ? 10 : 8
                    Repeater {
                        model: ktv.rows
                        delegate: LyricKTVLineView {
                            required property var modelData
                            width: rowStack.width
                            row: modelData
                            showTranslation: ktv.showTranslation
                        }
                    }
                    add: Transition {
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad }
                        NumberAnimation { property: "y"; from: rowStack.height; duration: 280; easing.type: Easing.OutCubic }
                    }
                    move: Transition {
                        NumberAnimation { property: "y"; duration: 280; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 0.8
        border.color: Qt.rgba(1, 1, 1, artwork.hasImage ? 0.1 : 0)
    }

    // Window-manager coordinates: the window moves under the pointer while it drags.
    MouseArea {
        objectName: "ktvDragArea"
        anchors.fill: parent
        enabled: !ktv.locked
        property point pressedAt
        property bool dragging: false
        onPressed: (mouse) => {
            pressedAt = mapToGlobal(mouse.x, mouse.y)
            dragging = false
        }
        onPositionChanged: (mouse) => {
            const now = mapToGlobal(mouse.x, mouse.y)
            const dx = now.x - pressedAt.x
            const dy = now.y - pressedAt.y
            if (!dragging && Math.hypot(dx, dy) < 10)
                return
            dragging = true
            ktv.manager.handleDrag(dx, dy)
        }
        onReleased: {
            if (dragging)
                ktv.manager.persistDragOrigin()
            dragging = false
        }
    }
}
