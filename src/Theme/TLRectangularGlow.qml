import QtQuick
import Corvane

// A glow around a rounded rectangle, drawn by the graphical effect of the same name. That module,
// and the shader compiler it brings, load only where the scene graph runs shader effects:
// elsewhere this draws and loads nothing. Usable as a layer's effect too.
Item {
    id: effect
    property real glowRadius: 0
    property real spread: 0
    property color color: "white"
    property real cornerRadius: glowRadius
    property bool cached: false

    Loader {
        anchors.fill: parent
        active: TL.shaderEffects
        Component.onCompleted: setSource(Qt.resolvedUrl("ShaderEffects/TLRectangularGlowEffect.qml"), { host: effect })
    }
}
