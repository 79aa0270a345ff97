import QtQuick
import Corvane

// The animated aurora backdrop: a swaying gradient with a warm and a cool glow,
// in phase with every other aurora (its look depends only on the wall clock).
// Each redraw repaints the whole window, which a software rasteriser pays for
// dearly, and the sway is slow: so it redraws 5 times a second while visible.
// On Qt Quick's software renderer every such frame repaints and uploads the
// whole window on the CPU, so there it is a still picture, as the shader effects
// are. It takes no input. Under reduce motion, and while its window is
// minimised, it stands still.
Canvas {
    id: aurora
    property real intensity: 1.0
    // Drawn inside a rounded rectangle of this radius (0: the whole item).
    property real cornerRadius: 0
    renderStrategy: Canvas.Cooperative

    Timer {
        interval: 1000 / 5
        repeat: true
        running: aurora.visible && aurora.Window.visibility !== Window.Minimized
                 && aurora.Window.visibility !== Window.Hidden && !IslandTheme.reduceMotion()
                 && aurora.GraphicsInfo.api !== GraphicsInfo.Software
        onTriggered: aurora.requestPaint()
    }

    function tinted(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height, k = intensity
        const f = CorvaneMotion.auroraNow()
        ctx.reset()
        if (cornerRadius > 0) {
            ctx.beginPath()
            ctx.roundedRect(0, 0, w, h, cornerRadius, cornerRadius)
            ctx.clip()
        }
        const g = ctx.createLinearGradient(f.startX * w, h, f.endX * w, 0)
        g.addColorStop(0.0, tinted(TL.lagoon, 0.3 * k))
        g.addColorStop(0.25, tinted(TL.sunset, 0.22 * k))
        g.addColorStop(0.5, tinted(TL.tropical, 0.18 * k))
        g.addColorStop(0.75, tinted(TL.sidebar, 0.96))
        g.addColorStop(1.0, TL.sidebarDeep)
        ctx.fillStyle = g
        ctx.fillRect(0, 0, w, h)
        ctx.fillStyle = tinted(TL.golden, f.goldenOpacity * k)
        ctx.beginPath(); ctx.ellipse(0.15 * w, 0.55 * h, 0.7 * w, 0.5 * h); ctx.fill()
        ctx.fillStyle = tinted(TL.lagoon, 0.14 * k)
        ctx.beginPath(); ctx.ellipse(f.topGlowX * w, -0.05 * h, 0.55 * w, 0.45 * h); ctx.fill()
    }
}
