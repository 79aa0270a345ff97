import QtQuick
import Corvane

// Its source where its mask is opaque, drawn by the graphical effect of the same name. That
// module, and the shader compiler it brings, load only where the scene graph runs shader effects:
// elsewhere this draws and loads nothing. Usable as a layer's effect too.
Item {
    id: effect
    property var source: null
    property var maskSource: null
    property bool cached: false

    Loader {
        anchors.fill: parent
        active: TL.shaderEffects
        Component.onCompleted: setSource(Qt.resolvedUrl("ShaderEffects/TLOpacityMaskEffect.qml"), { host: effect })
    }
}
