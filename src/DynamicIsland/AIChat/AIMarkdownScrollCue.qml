import QtQuick
import Corvane

// Shows that a block of an answer scrolls sideways, and scrolls it: a thin
// capsule just under the block, as long and as far along as the part in view.
// Dragging the capsule scrolls the block; a press beside it brings that part
// into view. Tables and code blocks use this one cue, on every surface. The
// block places it: as wide as the flickable, `gap` under it.
Item {
    id: cue

    required property Flickable flickable
    property int style: AIMarkdown.AIMarkdownStyle.islandDark
    // On the user's coloured bubble: white, as its text.
    property bool userBubble: false
    readonly property real gap: 2
    // The room the cue needs under the block.
    readonly property real room: gap + height + 2
    readonly property bool dragging: grip.pressed

    readonly property bool onDark: userBubble || style === AIMarkdown.AIMarkdownStyle.islandDark
    readonly property real ratio: flickable.visibleArea.widthRatio
    readonly property bool lit: grip.pressed || grip.containsMouse || flickable.moving
    // The content's pixels per pixel the capsule moves.
    readonly property real scale: Math.max(0, flickable.contentWidth - flickable.width)
                                  / Math.max(1, width - capsule.width)

    height: 3
    visible: flickable.interactive

    Rectangle {
        id: capsule
        width: Math.max(24, cue.ratio * cue.width)
        x: Math.max(0, Math.min(cue.flickable.visibleArea.xPosition * cue.width, cue.width - width))
        height: parent.height
        radius: height / 2
        color: cue.onDark ? TL.fade(TL.textOnDark, cue.lit ? 0.6 : 0.36)
                          : TL.fade(TL.textPrimary, cue.lit ? 0.34 : 0.2)
    }

    // Taller than the capsule, so that a pointer takes it easily.
    MouseArea {
        id: grip
        objectName: "scrollCueGrip"
        anchors.fill: parent
        anchors.topMargin: -4
        anchors.bottomMargin: -4
        hoverEnabled: true
        // The list under the block never takes the drag over.
        preventStealing: true
        property real pressX: 0
        property real pressContentX: 0
        onPressed: mouse => {
            if (mouse.x < capsule.x || mouse.x > capsule.x + capsule.width)
                cue.scrollTo(cue.flickable.contentX + (mouse.x - capsule.x - capsule.width / 2) * cue.scale)
            pressX = mouse.x
            pressContentX = cue.flickable.contentX
        }
        onPositionChanged: mouse => {
            if (pressed)
                cue.scrollTo(pressContentX + (mouse.x - pressX) * cue.scale)
        }
    }

    function scrollTo(contentX) {
        flickable.contentX = Math.max(0, Math.min(flickable.contentWidth - flickable.width, contentX))
    }
}
