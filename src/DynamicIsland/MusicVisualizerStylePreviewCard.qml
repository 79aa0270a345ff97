import QtQuick
import QtQuick.Shapes
import Corvane

// One card of the visualizer style picker: an animated miniature of the style
// on a dark stage, then its title and subtitle. Clicking only reports it; the
// page stores the style. The card is as wide as its caller makes it.
TLPressable {
    id: card
    // An IslandVisualizerStyle raw value ("spectrum", "mirror", ...).
    required property string style
    required property string title
    required property string subtitle
    property bool selected: false

    pressScale: 0.98
    glow: false
    implicitWidth: 160
    implicitHeight: column.implicitHeight + 16
    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.selected: card.selected

    TLGradientShape {
        width: card.width
        height: card.height
        radius: 14
        fillColors: [card.selected ? TL.accentSoft : TL.pillGray]
        strokeColors: card.selected ? TL.accentColors : []
        strokeStart: Qt.point(0, 1)
        strokeEnd: Qt.point(1, 0)
        strokeWidth: card.selected ? 1.5 : 0
        strokeInside: true
    }

    Column {
        id: column
        x: 8
        y: 8
        width: card.width - 16
        spacing: 8

        Item {
            id: stage
            objectName: "previewStage"
            width: parent.width
            height: 72

            TLGradientShape {
                anchors.fill: parent
                radius: 10
                fillColors: [Qt.rgba(0.06, 0.08, 0.14, 1), Qt.rgba(0.1, 0.09, 0.18, 1), Qt.rgba(0.05, 0.06, 0.1, 1)]
                fillStart: Qt.point(0, 0)
                fillEnd: Qt.point(1, 1)
            }
            // The selected stage's glow: lagoon through tropical to clear, radii 4 to 70.
            // A shape's gradient, not a shader effect, so every scene graph draws it.
            Shape {
                visible: card.selected
                anchors.fill: parent
                ShapePath {
                    strokeWidth: 0
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: stage.width / 2; centerY: stage.height / 2; centerRadius: 140
                        focalX: stage.width / 2; focalY: stage.height / 2; focalRadius: 0
                        GradientStop { position: 0.0; color: TL.fade(TL.lagoon, 0.28) }
                        GradientStop { position: 0.057; color: TL.fade(TL.lagoon, 0.28) }
                        GradientStop { position: 0.5; color: TL.fade(TL.tropical, 0.12) }
                        GradientStop { position: 1.0; color: "transparent" }
                    }
                    startX: 0; startY: 0
                    PathLine { x: stage.width; y: 0 }
                    PathLine { x: stage.width; y: stage.height }
                    PathLine { x: 0; y: stage.height }
                    PathLine { x: 0; y: 0 }
                }
            }
            MusicVisualizerPreview {
                objectName: "previewCanvas"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                style: card.style
                selected: card.selected
                tint: card.selected ? "white" : TL.lagoon
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.06)
            }
        }

        Column {
            x: 2
            width: parent.width - 4
            spacing: 3
            Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: TL.textPrimary
                }
                TLGradientText {
                    visible: card.selected
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("checkmark.circle.fill")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 12
                }
            }
            Text {
                width: parent.width
                text: card.subtitle
                font.pixelSize: 10
                color: TL.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
