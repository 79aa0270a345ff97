import QtQuick
import Corvane

// How the island opens, in one line: under the collapsed island (island style) or
// in the home page's preview (preview style).
Item {
    id: hint
    required property AppSettings settings
    property bool previewStyle: false

    readonly property bool shown: IslandGuide.shouldShow(settings.guideMode, settings.islandGuideShownOnce)
    implicitWidth: shown ? label.implicitWidth + (previewStyle ? 0 : 24) : 0
    implicitHeight: shown ? label.implicitHeight + (previewStyle ? 0 : 8) : 0

    onShownChanged: if (shown) IslandGuide.markShownLater(settings)
    Component.onCompleted: if (shown) IslandGuide.markShownLater(settings)

    Rectangle {
        anchors.fill: parent
        visible: !hint.previewStyle
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.78)
    }

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, hint.width - (hint.previewStyle ? 0 : 24))
        // Laid out even while hidden: no text, no Chinese font loaded for it.
        text: hint.shown ? IslandGuide.hintText(hint.settings.expandMode) : ""
        textFormat: Text.PlainText
        font.pixelSize: hint.previewStyle ? 11 : 10
        font.weight: Font.Medium
        color: hint.previewStyle ? TL.textOnDarkMuted : Qt.rgba(1, 1, 1, 0.85)
        maximumLineCount: 1
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(font.pixelSize * 0.8)
    }
}
