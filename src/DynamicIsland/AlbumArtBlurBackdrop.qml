import QtQuick
import Corvane

// Fills its area with the artwork enlarged, blurred and darkened, optionally
// washed with the artwork's colour, over black. Without artwork it is plain
// black; the artwork layer fades in and out over 0.55 s.
Item {
    id: backdrop
    property var image
    // An invalid colour (the store's "none") draws no wash.
    property color tint: "transparent"
    property real blurRadius: 36
    property real artOpacity: 0.78
    property real scrimOpacity: 0.42
    property bool showTintWash: true
    property real artScale: 1.18
    // Corner radius of the area, baked into the rendered layer.
    property real radius: 0
    // Above 0: the area is the expanded island's outline with this bottom corner
    // radius (instead of `radius`), also baked in.
    property real fusedCornerRadius: 0
    // The artwork layer over the black, and whether it shows whole (the
    // artwork faded in), so that an item over the backdrop may draw it itself.
    readonly property AlbumArtBlurLayer artLayer: layer
    readonly property bool artShownWhole: layer.hasImage && layer.opacity === 1

    Rectangle {
        visible: backdrop.fusedCornerRadius <= 0
        anchors.fill: parent
        radius: backdrop.radius
        color: "black"
    }
    IslandOutlineFill {
        visible: backdrop.fusedCornerRadius > 0
        anchors.fill: parent
        bottomCornerRadius: backdrop.fusedCornerRadius
        color: "black"
    }
    AlbumArtBlurLayer {
        id: layer
        objectName: "artBlurLayer"
        anchors.fill: parent
        image: backdrop.image
        tint: backdrop.tint
        blurRadius: backdrop.blurRadius
        artOpacity: backdrop.artOpacity
        scrimOpacity: backdrop.scrimOpacity
        showTintWash: backdrop.showTintWash
        artScale: backdrop.artScale
        radius: backdrop.radius
        fusedCornerRadius: backdrop.fusedCornerRadius
        visible: opacity > 0
        opacity: hasImage ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
    }
}
