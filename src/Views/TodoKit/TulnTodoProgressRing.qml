import QtQuick
import Corvane

// A small ring of how many todos are done: a faint track, an arc from the top,
// clockwise, in lagoon to palm to sunset, and the done count in the middle. A
// new done count plays the completion shine (not under reduce motion). The
// track and the count follow the surface: white on the island, dark on a page.
Item {
    id: ring
    property int done: 0
    property int total: 0
    property real size: 28
    property real lineWidth: 3
    property int style: TulnTodoSurface.Style.mainWindow
    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)

    // Not clamped: above 1 the arc closes.
    readonly property real fraction: total > 0 ? done / total : 0

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const c = width / 2
            const r = (width - ring.lineWidth) / 2
            ctx.lineWidth = ring.lineWidth
            ctx.lineCap = "butt"
            ctx.strokeStyle = ring.palette.ringTrack
            ctx.beginPath()
            ctx.arc(c, c, r, 0, 2 * Math.PI, false)
            ctx.stroke()
            if (ring.fraction <= 0)
                return
            // Qt's conical gradient runs counter-clockwise from its angle: the
            // stops are reversed to read clockwise from the top.
            const gradient = ctx.createConicalGradient(c, c, Math.PI / 2)
            gradient.addColorStop(0, TL.sunset)
            gradient.addColorStop(0.5, TL.palm)
            gradient.addColorStop(1, TL.lagoon)
            ctx.strokeStyle = gradient
            ctx.lineCap = "round"
            ctx.beginPath()
            const sweep = Math.min(ring.fraction, 1) * 2 * Math.PI
            ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + sweep, false)
            ctx.stroke()
        }
    }
    onFractionChanged: canvas.requestPaint()
    onLineWidthChanged: canvas.requestPaint()
    onPaletteChanged: canvas.requestPaint()

    Text {
        objectName: "todoRingNumber"
        anchors.centerIn: parent
        visible: ring.total >= 1
        text: ring.done
        font.pixelSize: ring.size * 0.32
        font.weight: Font.DemiBold
        color: ring.palette.ringNumber
    }
    TulnValueChangeEffect {
        value: ring.done
        preset: "todoComplete"
        radius: ring.width / 2
    }
}
