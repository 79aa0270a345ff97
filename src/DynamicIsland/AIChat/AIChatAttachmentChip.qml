import QtQuick
import Corvane

// One attachment: its picture (or the kind's symbol), file name and kind. A
// click opens the file with its default application, a folder in the file
// manager; anything else is refused and the reason shows in place of the kind.
Item {
    id: chip

    // A map from AIChatOpener::forBubble.
    required property var attachment
    property int style: AIMarkdown.AIMarkdownStyle.islandDark

    signal refused(string message)

    readonly property bool light: style === AIMarkdown.AIMarkdownStyle.light
    readonly property string localPath: attachment.localPath || ""
    readonly property url thumbnail: AIChatOpener.thumbnailUrl(attachment.kind, localPath)
    property string refusal: ""

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: chip.light ? Qt.rgba(0, 0, 0, 0.06 * 0.85) : Qt.rgba(0, 0, 0, 0.38 * 0.85)
    }

    Row {
        id: row
        x: 6
        y: 6
        spacing: 6

        Item {
            width: 44
            height: 44
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                id: symbolTile
                anchors.fill: parent
                radius: 6
                visible: picture.status !== Image.Ready
                color: chip.light ? Qt.rgba(0, 0, 0, 0.06) : Qt.rgba(0, 0, 0, 0.38)
                Text {
                    anchors.centerIn: parent
                    text: Symbols.glyph(chip.attachment.iconName || "doc.text")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 16
                    color: chip.light ? TL.accent : Qt.rgba(0.39, 0.82, 1, 1)
                }
            }

            Image {
                id: picture
                anchors.fill: parent
                // Shown as it is where the scene graph cannot mask it round.
                visible: !TL.shaderEffects
                source: chip.thumbnail
                // Decoded at the tile's size, never whole.
                sourceSize.width: 88
                sourceSize.height: 88
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: false
            }
            Rectangle {
                id: pictureMask
                anchors.fill: parent
                radius: 6
                visible: false
            }
            TLOpacityMask {
                anchors.fill: parent
                visible: TL.shaderEffects && picture.status === Image.Ready
                source: picture
                maskSource: pictureMask
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: Math.min(implicitWidth, 160)
                text: chip.attachment.fileName || ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: chip.light ? TL.textPrimary : Qt.rgba(1, 1, 1, 0.92)
            }
            Text {
                width: Math.min(implicitWidth, 160)
                text: chip.refusal.length > 0 ? chip.refusal : (chip.attachment.kindLabel || "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 9
                color: chip.refusal.length > 0 ? Qt.rgba(1, 0.45, 0.4, 1)
                                               : chip.light ? TL.textSecondary : Qt.rgba(1, 1, 1, 0.55)
            }
        }
    }

    TapHandler {
        onTapped: {
            chip.refusal = AIChatOpener.openAttachment(chip.localPath)
            if (chip.refusal.length > 0)
                chip.refused(chip.refusal)
        }
    }
}
