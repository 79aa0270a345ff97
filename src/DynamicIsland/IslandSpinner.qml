import QtQuick
import Corvane

// A small turning arc for work in progress; still under reduce motion.
Item {
    id: spinner
    property bool running: false
    property color color: Qt.rgba(1, 1, 1, 0.6)
    implicitWidth: 12
    implicitHeight: 12

    Canvas {
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.color
            ctx.lineWidth = 1.6
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 1, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && !IslandTheme.reduceMotion()
        }
    }
}
