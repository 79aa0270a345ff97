import QtQuick
import Corvane

// On the software renderer, everything over a moving item is drawn again at
// each of its frames. While `active`, this shows `source` (a sibling laid out
// under it, with the same place and size) as a picture of it instead, which Qt
// renders anew only when something in `source` changes.
//
//   PictureOverMotion {
//       source: texts
//       active: !TL.shaderEffects && backdrop.moving
//       strips: 3
//   }
//
// The picture is drawn by LayerPicture, which renders it anew, when `source`
// changed, in the frame that shows it: a change is on screen in the frame
// after it, however the frames come, and a picture just made shows at once.
// Qt's own drawing of a ShaderEffectSource on the software renderer does not
// do that (see LayerPicture). `strips` cuts the picture into that many strips
// across, each 64 rows or fewer, so that each frame copies it in place.
// While not active the picture lets go of `source` and of its memory.
Item {
    id: picture

    required property Item source
    property bool active: false
    property int strips: 1

    x: source.x
    y: source.y
    width: source.width
    height: source.height
    visible: active

    // Renders `source` for the picture below and hides it meanwhile; it draws
    // nothing itself.
    ShaderEffectSource {
        id: layerSource
        visible: false
        sourceItem: picture.active ? picture.source : null
        hideSource: picture.active
        textureMirroring: ShaderEffectSource.NoMirroring
    }
    LayerPicture {
        anchors.fill: parent
        source: layerSource
        strips: picture.strips
    }
}
