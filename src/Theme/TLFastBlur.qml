import QtQuick
import Corvane

// Its source, blurred, drawn by the graphical effect of the same name. That module, and the shader
// compiler it brings, load only where the scene graph runs shader effects: elsewhere this draws
// and loads nothing. Usable as a layer's effect too.
Item {
    id: effect
    property var source: null
    property real radius: 0
    property bool transparentBorder: false
    property bool cached: false

    Loader {
        anchors.fill: parent
        active: TL.shaderEffects
        Component.onCompleted: setSource(Qt.resolvedUrl("ShaderEffects/TLFastBlurEffect.qml"), { host: effect })
    }
}
