import QtQuick
import Corvane

// A linear gradient, through the opaque pixels of its source, drawn by the graphical effect of the
// same name. That module, and the shader compiler it brings, load only where the scene graph runs
// shader effects: elsewhere this draws and loads nothing. Usable as a layer's effect too.
Item {
    id: effect
    property var source: null
    property point start: Qt.point(0, 0)
    property point end: Qt.point(0, height)
    property Gradient gradient: null
    property bool cached: false

    Loader {
        anchors.fill: parent
        active: TL.shaderEffects
        Component.onCompleted: setSource(Qt.resolvedUrl("ShaderEffects/TLLinearGradientEffect.qml"), { host: effect })
    }
}
