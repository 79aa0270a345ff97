import QtQuick
import QtQuick.Shapes
import Corvane

// The page background: off-white, a faint diagonal tint and a faint green glow
// from the top-trailing corner. Put it behind a page's content.
Item {
    id: background
    Rectangle {
        anchors.fill: parent
        color: TL.bg
    }
    TLGradientShape {
        anchors.fill: parent
        radius: 0
        fillColors: [TL.fade(TL.lagoon, 0.06), TL.fade(TL.golden, 0.04), TL.fade(TL.tropical, 0.05)]
        fillStart: Qt.point(0, 1)
        fillEnd: Qt.point(1, 0)
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: background.width; centerY: 0; centerRadius: 420
                focalX: background.width; focalY: 0; focalRadius: 20
                GradientStop { position: 0; color: TL.fade(TL.palm, 0.05) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: background.width; y: 0 }
            PathLine { x: background.width; y: background.height }
            PathLine { x: 0; y: background.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
