import QtQuick
import Corvane

// One message's text rendered as Markdown: headings, paragraphs, lists with
// task boxes, block quotes, tables, rules and highlighted code blocks. The
// rendering comes from the shared per-message cache, so building this item
// again for the same message parses nothing. Links open on a click, and only
// web and mail links (AIChatOpener checks again).
//
// Its implicit width is the widest line it needs, capped at `maxWidth`, and its
// text wraps at `maxWidth` (give it that width). Without a `maxWidth` it wraps
// at the width it is given.
//
// Its height is known from the rendering, before any block is laid out, and it
// makes only the blocks in and near `visibleTop` to `visibleBottom` (its own
// coordinates; all of it by default): a list gives it the part on screen, so a
// long answer costs what shows of it.
Item {
    id: body

    required property string content
    // The message's identifier: the cache key. Empty: the text itself is the key.
    property string messageId: ""
    property int style: AIMarkdown.AIMarkdownStyle.islandDark
    property real fontSize: 12
    // The widest the text may grow; negative for no limit.
    property real maxWidth: -1
    // Text on the user's coloured bubble: its own theme (white text).
    property bool userBubble: false
    // The system's appearance, for the light style only.
    property bool darkAppearance: false
    // The part of the body on screen.
    property real visibleTop: -Infinity
    property real visibleBottom: Infinity

    // The blocks made now.
    readonly property int blockCount: document.count
    // Measured with the rendering, before any block is laid out.
    readonly property real naturalWidth: document.naturalWidth
    // Where text wraps. Not the width itself: that settles only once the
    // rendering is ready, and each step on the way would lay out every block
    // again (a large table takes tens of milliseconds each time).
    readonly property real wrapWidth: maxWidth >= 0 ? Math.ceil(maxWidth) : width

    // A long text's first rendering is made off the GUI thread (seconds for
    // megabytes): meanwhile one line says it comes.
    readonly property bool pending: document.pending

    readonly property real shownWidth: pending ? Math.ceil(pendingLine.implicitWidth) : naturalWidth
    implicitWidth: maxWidth >= 0 ? Math.min(maxWidth, shownWidth) : shownWidth
    implicitHeight: pending ? Math.ceil(pendingLine.implicitHeight) : document.contentHeight

    Text {
        id: pendingLine
        objectName: "markdownPendingLine"
        visible: body.pending
        width: body.width
        elide: Text.ElideRight
        text: qsTr("长回答排版中，请稍候…")
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: body.style === AIMarkdown.AIMarkdownStyle.light && !body.darkAppearance && !body.userBubble
               ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(1, 1, 1, 0.6)
    }

    AIMarkdownDocument {
        id: document
        content: body.content
        cacheKey: body.messageId
        style: body.style
        userBubble: body.userBubble
        darkAppearance: body.darkAppearance
        wrapWidth: body.wrapWidth
        visibleTop: body.visibleTop
        visibleBottom: body.visibleBottom
    }

    Repeater {
        id: blocks
        model: document

        // The block picks its look through a Loader, and Qt 6.4's Loader
        // refuses bound components (pragma ComponentBehavior: Bound), so
        // the linter cannot see that this file's ids stay in reach in here.
        // qmllint disable unqualified

        delegate: Item {
            id: block
            objectName: "markdownBlock"

            required property int index
            required property int kind
            required property string html
            required property real pixelSize
            required property int fontWeight
            required property real spaceBefore
            required property real spaceAfter
            required property int listDepth
            required property int quoteDepth
            required property int marker
            required property string markerText
            required property string language
            // The text's width as laid out, measured with the rendering; -1: the text item measures it.
            required property real naturalTextWidth
            // Tables: the width they are laid out at; -1 for their natural width.
            required property real layoutWidth
            required property real indent
            // The column of the list marker before the block's first line.
            required property real markerColumn
            // The block's place in the message, where it starts and its height.
            required property int blockIndex
            required property real blockTop
            required property real blockHeight

            readonly property real contentX: indent
            readonly property real availableWidth: Math.max(0, width - contentX)
            readonly property real wrapWidth: Math.max(0, body.wrapWidth - contentX)
            readonly property Item loaded: content.item as Item
            // Code and tables show once their picture is painted.
            property bool contentLaidOut: kind === AIMarkdownDocument.TextBlock
                                          || kind === AIMarkdownDocument.RuleBlock
            // The height as laid out, which the document takes when it measured otherwise.
            readonly property real laidOutHeight: contentLaidOut && loaded
                                                  ? spaceBefore + loaded.height + spaceAfter : -1
            onLaidOutHeightChanged: settle()
            Component.onCompleted: settle()
            function settle() {
                if (laidOutHeight >= 0)
                    document.settle(blockIndex, laidOutHeight, body.wrapWidth)
            }

            y: blockTop
            width: body.width
            height: blockHeight

            Repeater {
                model: block.quoteDepth
                delegate: Rectangle {
                    required property int index
                    x: index * document.quoteIndent
                    y: 0
                    width: 3
                    height: block.height - block.spaceAfter
                    radius: 2
                    color: document.quoteBar ? document.quoteBarColor : Qt.rgba(0.5, 0.5, 0.5, 0.35)
                }
            }

            // The list marker sits in the indent before the block's first line.
            Item {
                visible: block.marker !== AIMarkdownDocument.NoMarker
                x: block.contentX - block.markerColumn
                y: block.spaceBefore
                width: block.markerColumn
                height: Math.round(block.pixelSize * 1.4)

                Text {
                    visible: block.marker === AIMarkdownDocument.BulletMarker
                             || block.marker === AIMarkdownDocument.OrderedMarker
                    anchors.right: parent.right
                    anchors.rightMargin: document.markerGap
                    anchors.verticalCenter: parent.verticalCenter
                    text: block.marker === AIMarkdownDocument.OrderedMarker ? block.markerText
                                                                             : (block.listDepth > 1 ? "◦" : "•")
                    textFormat: Text.PlainText
                    font.pixelSize: block.pixelSize
                    color: document.textColor
                }
                Rectangle {
                    visible: block.marker === AIMarkdownDocument.TaskOpenMarker
                             || block.marker === AIMarkdownDocument.TaskDoneMarker
                    anchors.right: parent.right
                    anchors.rightMargin: document.markerGap
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 11
                    radius: 3
                    color: block.marker === AIMarkdownDocument.TaskDoneMarker ? document.textColor : "transparent"
                    border.width: 1
                    border.color: document.textColor
                    Text {
                        anchors.centerIn: parent
                        visible: block.marker === AIMarkdownDocument.TaskDoneMarker
                        text: Symbols.glyph("checkmark")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 10
                        // The tick takes the surface's side of the box's colour.
                        color: document.textColor.hslLightness > 0.5 ? "black" : "white"
                    }
                }
            }

            Loader {
                id: content
                x: block.contentX
                y: block.spaceBefore
                sourceComponent: block.kind === AIMarkdownDocument.CodeBlock ? codeComponent
                               : block.kind === AIMarkdownDocument.RuleBlock ? ruleComponent
                               : block.kind === AIMarkdownDocument.TableBlock ? tableComponent
                               : textComponent
            }

            Component {
                id: textComponent
                AIMarkdownText {
                    // Read only when not measured: reading it lays the text out unwrapped again.
                    readonly property real measuredWidth: block.naturalTextWidth
                    width: Math.min(measuredWidth >= 0 ? measuredWidth : implicitWidth, block.wrapWidth)
                    html: block.html
                    pixelSize: block.pixelSize
                    fontWeight: block.fontWeight
                    color: document.textColor
                }
            }

            // A table is laid out at its columns' natural widths and scrolls
            // sideways when that is wider than the bubble, as a code block's
            // long lines do. It is laid out and painted on the pool and shown
            // as a picture; a press that is not on a link puts the selectable
            // text in its place.
            Component {
                id: tableComponent
                Item {
                implicitWidth: tableScroller.width
                width: tableScroller.width
                height: tableScroller.height + (tableScroller.interactive ? cue.room : 0)
                Binding {
                    target: block
                    property: "contentLaidOut"
                    value: picture.ready || tableScroller.liveText !== null
                }
                Flickable {
                    id: tableScroller
                    property bool live: false
                    readonly property AIMarkdownText liveText: liveTable.item as AIMarkdownText
                    readonly property real tableWidth: block.naturalTextWidth >= 0 ? Math.ceil(block.naturalTextWidth)
                                                                                   : block.wrapWidth
                    width: Math.min(tableWidth, block.wrapWidth)
                    height: liveText ? liveText.height : picture.height
                    contentWidth: Math.max(width, liveText ? liveText.contentWidth : picture.contentWidth)
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: interactive
                    interactive: contentWidth > width + 0.5

                    AIMarkdownShiftWheel {
                        flickable: tableScroller
                    }

                    AIMarkdownPicture {
                        id: picture
                        objectName: "tablePicture"
                        visible: !tableScroller.liveText
                        html: block.html
                        pixelSize: block.pixelSize
                        fontWeight: block.fontWeight
                        color: document.textColor
                        textWidth: block.layoutWidth
                        onTooLarge: tableScroller.live = true

                        HoverHandler {
                            id: pictureHover
                            cursorShape: picture.linkAt(pictureHover.point.position.x,
                                                        pictureHover.point.position.y).length > 0
                                         ? Qt.PointingHandCursor : Qt.IBeamCursor
                        }
                        TapHandler {
                            id: pictureTap
                            onPressedChanged: {
                                if (pressed && picture.linkAt(pictureTap.point.position.x,
                                                              pictureTap.point.position.y).length === 0)
                                    tableScroller.live = true
                            }
                            onTapped: eventPoint => {
                                const link = picture.linkAt(eventPoint.position.x, eventPoint.position.y)
                                if (link.length > 0)
                                    AIChatOpener.openLink(link)
                            }
                        }
                    }
                    Loader {
                        id: liveTable
                        active: tableScroller.live
                        sourceComponent: AIMarkdownText {
                            // The measured width: reading its own lays the table out unwrapped again.
                            readonly property real measuredWidth: block.naturalTextWidth
                            width: tableScroller.tableWidth
                            html: block.html
                            pixelSize: block.pixelSize
                            fontWeight: block.fontWeight
                            color: document.textColor
                        }
                    }
                }
                AIMarkdownScrollCue {
                    id: cue
                    y: tableScroller.height + gap
                    width: tableScroller.width
                    flickable: tableScroller
                    style: body.style
                    userBubble: body.userBubble
                }
                }
            }

            Component {
                id: codeComponent
                TulnMarkdownCodeBlock {
                    id: code
                    width: block.availableWidth
                    Binding {
                        target: block
                        property: "contentLaidOut"
                        value: code.laidOut
                    }
                    codeWidth: block.naturalTextWidth
                    userBubble: body.userBubble
                    html: block.html
                    language: block.language
                    style: body.style
                    fontSize: body.fontSize
                }
            }

            Component {
                id: ruleComponent
                Item {
                    width: block.availableWidth
                    implicitWidth: 0
                    height: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: document.quoteBar ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(0.5, 0.5, 0.5, 0.3)
                    }
                }
            }
        }
    }
}
