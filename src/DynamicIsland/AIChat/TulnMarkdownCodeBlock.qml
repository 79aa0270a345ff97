import QtQuick
import Corvane

// A fenced or indented code block of a chat message: the language in capitals
// above the highlighted code; long lines scroll sideways instead of wrapping.
// No copy button and no line numbers. Laid out and painted on the pool and
// shown as a picture until a press asks for the selectable text.
Item {
    id: codeBlock

    // The code as coloured runs in a <pre>, built by the renderer.
    required property string html
    // The info string's first word; no label when empty.
    property string language: ""
    property int style: AIMarkdown.AIMarkdownStyle.islandDark
    property real fontSize: 12
    // The width of the longest line (and the label), measured with the
    // rendering; -1: the picture tells once it is painted.
    property real codeWidth: -1
    // On the user's coloured bubble: the scroll cue is white, as the text.
    property bool userBubble: false

    // Laid out at its size: the picture painted, or the text in its place.
    readonly property bool laidOut: picture.ready || scroller.liveCode !== null
    readonly property bool dark: style === AIMarkdown.AIMarkdownStyle.islandDark
    readonly property color textColor: dark ? Qt.rgba(0.84, 0.84, 0.84, 1) : "black"

    // Padding on every side: AIMarkdownDocument.codePadding, which the body's
    // natural width counts.
    implicitWidth: Math.max(codeWidth, label.visible ? label.implicitWidth : 0, scroller.contentWidth) + 20
    implicitHeight: stack.implicitHeight + 20

    // Over any part of the block, its label and padding too.
    AIMarkdownShiftWheel {
        flickable: scroller
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: codeBlock.dark ? Qt.rgba(0, 0, 0, 0.38) : Qt.rgba(0, 0, 0, 0.06)
        border.width: 0.8
        border.color: codeBlock.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08)
    }

    Column {
        id: stack
        x: 10
        y: 10
        width: codeBlock.width - 20
        spacing: 4

        Text {
            id: label
            visible: codeBlock.language.length > 0
            text: codeBlock.language.toUpperCase()
            textFormat: Text.PlainText
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.family: "monospace"
            color: codeBlock.dark ? Qt.rgba(1, 1, 1, 0.45) : TL.textSecondary
        }

        // Code too large for a picture shows as the text at once.
        Flickable {
            id: scroller
            property bool live: false
            readonly property TextEdit liveCode: liveLoader.item as TextEdit
            readonly property real paintedWidth: liveCode ? liveCode.implicitWidth : picture.contentWidth
            width: parent.width
            height: (liveCode ? liveCode.implicitHeight : picture.contentHeight) + 4
            contentWidth: paintedWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            interactive: contentWidth > width

            AIMarkdownPicture {
                id: picture
                objectName: "codePicture"
                y: 2
                visible: !scroller.liveCode
                html: codeBlock.html
                fontFamily: "monospace"
                pixelSize: Math.round(13 * 0.88)
                color: codeBlock.textColor
                textWidth: -1
                onTooLarge: scroller.live = true

                HoverHandler {
                    cursorShape: Qt.IBeamCursor
                }
                TapHandler {
                    onPressedChanged: {
                        if (pressed)
                            scroller.live = true
                    }
                }
            }
            // Qt 6.4's Loader refuses bound components, so the linter cannot
            // see that this file's ids stay in reach in here.
            // qmllint disable unqualified
            Loader {
                id: liveLoader
                y: 2
                active: scroller.live
                sourceComponent: TextEdit {
                    text: codeBlock.html
                    textFormat: TextEdit.RichText
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.NoWrap
                    font.family: "monospace"
                    font.pixelSize: Math.round(13 * 0.88)
                    color: codeBlock.textColor
                    selectionColor: Qt.rgba(0.39, 0.82, 1, 0.35)
                    selectedTextColor: color
                }
            }
            // qmllint enable unqualified
        }
    }

    // In the bottom padding, under the code.
    AIMarkdownScrollCue {
        x: stack.x
        y: stack.y + scroller.y + scroller.height + gap
        width: scroller.width
        flickable: scroller
        style: codeBlock.style
        userBubble: codeBlock.userBubble
    }
}
