import QtQuick
import Corvane

// The animated weather backdrop of one mood. It fills the size its parent gives
// and takes no clicks (they reach the card or button beneath).
//
//   WeatherAtmosphereCanvas {
//       kind: WeatherAtmosphere.rain           // sun, wind, rain, snow
//       compact: true                          // fewer, finer elements (drawn path)
//       paused: !settings.islandExpanded      // frozen: no timer, no frames
//       quality: WeatherAtmosphere.island      // island: 14 fps on the GPU; preview: 28
//       cornerRadius: 18                       // clipped to the card's rounded shape
//       underColor: IslandTheme.cardFill       // the card's own surfaces, see below
//       sceneOpacity: 0.55
//       veilColor: Qt.rgba(0, 0, 0, 0.28)
//   }
//
// A card whose backdrop this is hands over the plain surfaces of its
// background: a fill under the scene (underColor), the scene's opacity, a veil
// over it (veilColor) and one shaded rounded area over that (shadeRect,
// shadeRadius, shadeColor). The drawn path paints them into its frame, so
// each frame is one picture and nothing under or over it is filled again
// (see WeatherAtmosphereDrawn); the GPU path lays them out as items.
//
// On a GPU scene graph the scene is a shader (weather_atmosphere_fragment),
// redrawn at the quality's rate; a paused GPU view shows the moment it paused.
// On the software scene graph, under reduce motion, and whenever the shader
// cannot be used, the same scene is drawn with vector shapes at most 15 times a
// second (14 at island quality), and it stands still (at phase 0) while paused or under reduce motion.
// The drawn picture also covers the moment until the shader is ready, so the
// backdrop is never blank. While hidden the clock stops as when paused.
//
// The Loaders below cannot take bound components in Qt 6.4, so qmllint is told
// that the ids inside them stay in reach.
Item {
    id: canvas

    property int kind: WeatherAtmosphere.sun
    property bool compact: false
    property bool paused: false
    property int quality: WeatherAtmosphere.preview
    // The backdrop is clipped to a rounded rectangle with corners of this radius.
    property real cornerRadius: 0
    property color underColor: "transparent"
    property real sceneOpacity: 1
    property color veilColor: "transparent"
    property rect shadeRect
    property real shadeRadius: 0
    property color shadeColor: "transparent"

    // The path now showing, for views and tests that measure it.
    readonly property bool gpuShown: gpu.active && gpuReady
    property bool gpuReady: false
    readonly property alias timeline: clock
    property bool gpuFailed: false
    readonly property bool gpuWanted: !clock.reduceMotion && !gpuFailed
                                      && GraphicsInfo.api !== GraphicsInfo.Software
                                      && GraphicsInfo.api !== GraphicsInfo.Unknown

    enabled: false

    WeatherAtmosphereTimeline {
        id: clock
        host: canvas
        // The drawn path never passes 15 a second, nor the quality's own rate: on
        // the island that is 14, the same as the shader there.
        fps: canvas.gpuShown ? WeatherAtmosphere.fps(canvas.quality) : Math.min(15, WeatherAtmosphere.fps(canvas.quality))
        running: canvas.visible && !canvas.paused && !clock.reduceMotion && canvas.width > 0 && canvas.height > 0
    }

    Rectangle {
        visible: canvas.gpuShown
        anchors.fill: parent
        radius: canvas.cornerRadius
        color: canvas.underColor
    }
    // qmllint disable unqualified
    Loader {
        id: gpu
        objectName: "weatherAtmosphereGpu"
        anchors.fill: parent
        opacity: canvas.sceneOpacity
        active: canvas.gpuWanted
        sourceComponent: WeatherAtmosphereGpuView {
            kind: canvas.kind
            quality: WeatherAtmosphere.shaderValue(canvas.quality)
            time: clock.seconds - clock.startSeconds
            cornerRadius: canvas.cornerRadius
            Component.onCompleted: canvas.gpuReady = ready
            onReadyChanged: canvas.gpuReady = ready
            onFailed: canvas.gpuFailed = true
            Component.onDestruction: canvas.gpuReady = false
        }
    }
    Loader {
        id: drawn
        objectName: "weatherAtmosphereDrawn"
        anchors.fill: parent
        active: !canvas.gpuShown
        sourceComponent: WeatherAtmosphereDrawn {
            kind: canvas.kind
            compact: canvas.compact
            cornerRadius: canvas.cornerRadius
            phase: clock.running ? clock.seconds : 0
            underColor: canvas.underColor
            sceneOpacity: canvas.sceneOpacity
            veilColor: canvas.veilColor
            shadeRect: canvas.shadeRect
            shadeRadius: canvas.shadeRadius
            shadeColor: canvas.shadeColor
        }
    }
    // qmllint enable unqualified
    Rectangle {
        visible: canvas.gpuShown
        anchors.fill: parent
        radius: canvas.cornerRadius
        color: canvas.veilColor
    }
    Rectangle {
        visible: canvas.gpuShown
        x: canvas.shadeRect.x
        y: canvas.shadeRect.y
        width: canvas.shadeRect.width
        height: canvas.shadeRect.height
        radius: canvas.shadeRadius
        color: canvas.shadeColor
    }
}
