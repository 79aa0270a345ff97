import QtQuick
import QtQuick.Shapes
import Corvane

// A ring of how many of a set of todos are done, the number in its middle.
Item {
    id: ring
    property int done: 0
    property int total: 0
    property real size: 28
    property real lineWidth: 3
    readonly property real fraction: total > 0 ? Math.min(1, done / total) : 0

    width: size
    height: size
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Qt.rgba(0, 0, 0, 0.08)
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.size / 2; centerY: ring.size / 2
                radiusX: ring.size / 2 - ring.lineWidth / 2; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: TL.lagoon
            strokeWidth: ring.lineWidth
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.size / 2; centerY: ring.size / 2
                radiusX: ring.size / 2 - ring.lineWidth / 2; radiusY: radiusX
                startAngle: -90; sweepAngle: 360 * ring.fraction
            }
        }
    }
    Text {
        visible: ring.total >= 1
        anchors.centerIn: parent
        text: ring.done
        font.pixelSize: ring.size * 0.32
        font.weight: Font.DemiBold
        color: TL.textSecondary
    }
}
