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
            // A row's identity holds its offset, so a new line brings a whole new
            // set of rows. Two stacks take turns: the rows shown leave, fading out
            // towards the bottom edge, while the new ones come in from it, so the
            // panel shows a line at every frame of the change.
            Item {
                id: rowArea
                width: parent.width
                height: parent.height - (ktv.locked ? 0 : 14)
                readonly property string identities: ktv.rows.map(r => r.offset + "|" + r.text + "|" + r.translation)
                                                             .join("\n")
                property RowStack shown: null
                onIdentitiesChanged: {
                    if (rowArea.shown === null)
                        return // not yet complete
                    const incoming = rowArea.shown === stackA ? stackB : stackA
                    rowArea.shown.leave()
                    incoming.enter(ktv.rows)
                    rowArea.shown = incoming
                }
                Component.onCompleted: {
                    stackA.enter(ktv.rows)
                    rowArea.shown = stackA
                }
                RowStack {
                    id: stackA
                    area: rowArea
                    showTranslation: ktv.showTranslation
                }
                RowStack {
                    id: stackB
                    area: rowArea
                    showTranslation: ktv.showTranslation
                }
            }
        }
    }

    component RowStack: Column {
        id: stack
        objectName: "ktvRowStack"
        required property Item area
        required property bool showTranslation
        property var rows: []
        property bool leaving: false
        // How far below its place the stack is while it comes or goes: from the
        // bottom edge, it starts out of sight.
        property real drop: 0
        x: 18
        y: (stack.area.height - stack.height) / 2 + stack.drop
        width: stack.area.width - 36
        spacing: stack.showTranslation ? 10 : 8
        opacity: 0
        visible: stack.opacity > 0

        function enter(rows) {
            going.stop()
            stack.leaving = false
            stack.rows = rows
            stack.opacity = 0
            stack.drop = stack.area.height
            coming.restart()
        }
        function leave() {
            coming.stop()
            stack.leaving = true
            going.restart()
        }

        Repeater {
            model: stack.rows
            delegate: LyricKTVLineView {
                required property var modelData
                width: stack.width
                row: modelData
                showTranslation: stack.showTranslation
            }
        }
        ParallelAnimation {
            id: coming
            NumberAnimation { target: stack; property: "opacity"; to: 1; duration: 250; easing.type: Easing.InOutQuad }
            NumberAnimation { target: stack; property: "drop"; to: 0; duration: 280; easing.type: Easing.OutCubic }
        }
        ParallelAnimation {
            id: going
            NumberAnimation { target: stack; property: "opacity"; to: 0; duration: 250; easing.type: Easing.InOutQuad }
            NumberAnimation { target: stack; property: "drop"; to: stack.area.height; duration: 280; easing.type: Easing.OutCubic }
            onFinished: stack.rows = []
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
