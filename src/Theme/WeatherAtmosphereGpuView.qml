import QtQuick
import QtQuick.Window

// The GPU path of the weather backdrop: the whole picture comes from the
// fragment shader, given the time, the mood, the quality and the drawable size
// in pixels. It redraws only when `time` (or another input) changes, so the
// clock that moves `time` sets the frame rate.
ShaderEffect {
    id: effect

    // The uniforms, named as the shaders declare them: the mood's ordinal, the
    // quality's shader value (1 preview, 0 island), seconds since the backdrop
    // was made, and the drawable in pixels, and
    // the radius of the corners it is clipped to, in points.
    property real kind: 0
    property real quality: 1
    property real time: 0
    property real cornerRadius: 0
    readonly property real pixelRatio: Screen.devicePixelRatio
    readonly property real drawableWidth: width * pixelRatio
    readonly property real drawableHeight: height * pixelRatio

    // Shown only once the shaders are loaded; until then (and after a failure)
    // the drawn picture stands in.
    readonly property bool ready: status === ShaderEffect.Compiled
    signal failed

    // Only rounded corners leave anything to blend.
    blending: cornerRadius > 0
    vertexShader: "qrc:/shaders/weather_atmosphere.vert.qsb"
    fragmentShader: "qrc:/shaders/weather_atmosphere.frag.qsb"
    onStatusChanged: {
        if (status === ShaderEffect.Error) {
            console.warn("weather backdrop: the shaders cannot be used, drawing instead:", log)
            failed()
        }
    }
}
