import QtQuick
import Corvane

// A drop shadow behind its source, drawn by the graphical effect of the same name. That module,
// and the shader compiler it brings, load only where the scene graph runs shader effects:
// elsewhere this draws and loads nothing. Usable as a layer's effect too.
Item {
    id: effect
    property var source: null
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property real radius: Math.floor(samples / 2)
    property int samples: 9
    property real spread: 0
    property color color: "black"
    property bool cached: false

    Loader {
        anchors.fill: parent
        active: TL.shaderEffects
        Component.onCompleted: setSource(Qt.resolvedUrl("ShaderEffects/TLDropShadowEffect.qml"), { host: effect })
    }
}
