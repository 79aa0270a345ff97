pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One chat message as a bubble: its attachments as a row of chips above its
// Markdown text, in a rounded, filled frame. The panel places it (side, width
// budget); the bubble sizes itself to its text, at most `maxBubbleWidth`.
//
// Usage, per message of AIChatEngine:
//   AIChatMessageBubble {
//       messageId: id            // the message's UUID: the key of the render cache
//       content: content         // Markdown; an action block it may end with is hidden
//       attachments: attachments // AIChatOpener::forBubble(message.attachments)
//       style: AIMarkdown.AIMarkdownStyle.islandDark
//       isUser: role === "user"
//       maxBubbleWidth: 360
//       onAttachmentRefused: message => toast(message)
//   }
Item {
    id: bubble

    required property string messageId
    required property string content
    // Maps with "id", "kind", "kindLabel", "iconName", "fileName", "localPath".
    property var attachments: []
    property int style: AIMarkdown.AIMarkdownStyle.islandDark
    required property bool isUser
    property color userBubbleColor: Qt.rgba(0, 0.478, 1, 0.85)
    property color assistantBubbleColor: Qt.rgba(1, 1, 1, 0.10)
    property color lightAssistantFill: "white"
    property real fontSize: 12
    property real maxBubbleWidth: 520
    // The system's appearance, read by the light style's code colours.
    property bool darkAppearance: false
    // The part of the bubble on screen, in its own coordinates: only the text's
    // blocks in and near it are made. All of it by default.
    property real visibleTop: -Infinity
    property real visibleBottom: Infinity

    // A click on a chip was refused (missing file, executable, device ...).
    signal attachmentRefused(string message)

    readonly property bool light: style === AIMarkdown.AIMarkdownStyle.light
    readonly property real contentBudget: maxBubbleWidth - 24

    implicitWidth: Math.ceil(Math.max(markdown.implicitWidth, strip.visible ? strip.implicitWidth : 0)) + 20
    implicitHeight: Math.ceil(stack.implicitHeight) + 20

    // A faint shadow under light bubbles; none on the island.
    Rectangle {
        visible: bubble.light
        anchors.fill: frame
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.04)
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        color: bubble.isUser ? bubble.userBubbleColor
                             : bubble.light ? bubble.lightAssistantFill : bubble.assistantBubbleColor
        border.width: 0.8
        border.color: !bubble.isUser && !bubble.light ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }

    Column {
        id: stack
        x: 10
        y: 10
        width: bubble.width - 20
        spacing: 8

        Flickable {
            id: strip
            visible: bubble.attachments.length > 0
            width: parent.width
            implicitWidth: Math.min(chips.implicitWidth, bubble.contentBudget)
            height: chips.implicitHeight
            contentWidth: chips.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            Row {
                id: chips
                spacing: 8
                Repeater {
                    model: bubble.attachments
                    delegate: AIChatAttachmentChip {
                        required property var modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        attachment: modelData
                        style: bubble.style
                        onRefused: message => bubble.attachmentRefused(message)
                    }
                }
            }
        }

        AIMarkdownBody {
            id: markdown
            width: parent.width
            content: bubble.content
            messageId: bubble.messageId
            style: bubble.style
            fontSize: bubble.fontSize
            maxWidth: bubble.contentBudget
            userBubble: bubble.isUser
            darkAppearance: bubble.darkAppearance
            visibleTop: bubble.visibleTop - stack.y - y
            visibleBottom: bubble.visibleBottom - stack.y - y
        }
    }
}
