import QtQuick
import Corvane

// Shows that a block of an answer scrolls sideways: a thin capsule just under
// the block, as long and as far along as the part in view. Tables and code
// blocks use this one cue, on every surface. The block places it: as wide as
// the flickable, `gap` under it.
Item {
    id: cue

    required property Flickable flickable
    property int style: AIMarkdown.AIMarkdownStyle.islandDark
    // On the user's coloured bubble: white, as its text.
    property bool userBubble: false
    readonly property real gap: 2
    // The room the cue needs under the block.
    readonly property real room: gap + height + 2

    readonly property bool onDark: userBubble || style === AIMarkdown.AIMarkdownStyle.islandDark
    readonly property real ratio: flickable.visibleArea.widthRatio

    height: 3
    visible: flickable.interactive

    Rectangle {
        width: Math.max(24, cue.ratio * cue.width)
        x: Math.max(0, Math.min(cue.flickable.visibleArea.xPosition * cue.width, cue.width - width))
        height: parent.height
        radius: height / 2
        color: cue.onDark ? Qt.rgba(1, 1, 1, cue.flickable.moving ? 0.6 : 0.36)
                          : Qt.rgba(0, 0, 0, cue.flickable.moving ? 0.34 : 0.2)
    }
}
