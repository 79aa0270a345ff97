import QtQuick
import Corvane

// How the island opens, in one line: under the collapsed island (island style) or
// in the home page's preview (preview style).
Item {
    id: hint
    required property AppSettings settings
    property bool previewStyle: false

    readonly property bool shown: IslandGuide.shouldShow(settings.guideMode, settings.islandGuideShownOnce)
    // The text's own size (the Loader's follows the text's width, which is capped by the hint's).
    readonly property Text labelText: label.item as Text
    implicitWidth: shown && labelText ? labelText.implicitWidth + (previewStyle ? 0 : 24) : 0
    implicitHeight: shown && labelText ? labelText.implicitHeight + (previewStyle ? 0 : 8) : 0

    onShownChanged: if (shown) IslandGuide.markShownLater(settings)
    Component.onCompleted: if (shown) IslandGuide.markShownLater(settings)

    Rectangle {
        anchors.fill: parent
        visible: !hint.previewStyle
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.78)
    }

    // Made only while shown: Qt Quick lays a Text out (and loads its font) even
    // while it is hidden or empty. The ids of this file stay in reach inside the
    // Loader's component (which cannot be bound in this Qt).
    Loader {
        id: label
        active: hint.shown
        anchors.centerIn: parent
        // qmllint disable unqualified
        sourceComponent: Text {
            width: Math.min(implicitWidth, hint.width - (hint.previewStyle ? 0 : 24))
            text: IslandGuide.hintText(hint.settings.expandMode)
            textFormat: Text.PlainText
            font.pixelSize: hint.previewStyle ? 11 : 10
            font.weight: Font.Medium
            color: hint.previewStyle ? TL.textOnDarkMuted : Qt.rgba(1, 1, 1, 0.85)
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(font.pixelSize * 0.8)
        }
        // qmllint enable unqualified
    }
}
