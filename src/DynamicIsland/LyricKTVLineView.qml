pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// One row of the KTV panel: a sung line and, when shown, its translation. The
// current row stands apart by size, weight, opacity, scale, a highlight and a
// shadow; rows around it lean towards it by two points per step.
Item {
    id: line
    required property var row
    required property bool showTranslation

    readonly property int offset: line.row.offset
    readonly property bool current: line.offset === 0
    readonly property int distance: Math.abs(line.offset)
    readonly property bool translationShown: line.showTranslation && line.row.translation.length > 0
    readonly property real lineOpacity: line.current ? 1.0 : line.distance === 1 ? 0.55 : 0.32
    readonly property real translationOpacity: line.current ? 0.85 : line.distance === 1 ? 0.4675 : 0.272
    readonly property real insetX: line.current ? 14 : 8
    readonly property real insetY: line.current ? 8 : 2

    implicitHeight: texts.implicitHeight + 2 * line.insetY
    scale: line.current ? 1.0 : line.distance === 1 ? 0.92 : 0.86
    transform: Translate { y: -2 * line.offset }

    Rectangle {
        anchors.fill: parent
        visible: line.current
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    Column {
        id: texts
        x: line.insetX
        y: line.insetY
        width: line.width - 2 * line.insetX
        spacing: 3
        layer.enabled: TL.shaderEffects
        layer.effect: TLDropShadow {
            horizontalOffset: 0
            verticalOffset: 2
            radius: line.current ? 8 : 4
            samples: line.current ? 17 : 9
            color: Qt.rgba(0, 0, 0, line.current ? 0.45 : 0.2)
        }
        Text {
            id: lineText
            objectName: "ktvLineText"
            width: parent.width
            text: line.row.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(lineText.font.pixelSize * 0.75)
            font.pixelSize: line.current ? 24 : 16
            font.weight: line.current ? Font.DemiBold : Font.Medium
            color: Qt.rgba(1, 1, 1, line.lineOpacity)
        }
        Text {
            id: translationText
            objectName: "ktvTranslationText"
            visible: line.translationShown
            width: parent.width
            text: line.row.translation
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(translationText.font.pixelSize * 0.75)
            font.pixelSize: line.current ? 14 : 11
            color: Qt.rgba(1, 1, 1, line.translationOpacity)
        }
    }
}
