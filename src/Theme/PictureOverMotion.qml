pragma ComponentBehavior: Bound
import QtQuick

// On the software renderer, everything over a moving item is drawn again at
// each of its frames. While `active`, this shows `source` (a sibling laid out
// under it, with the same place and size) as a picture of it instead, which Qt
// draws anew only when something in `source` changes; the owner calls renew()
// at each frame of what moves below.
//
//   PictureOverMotion {
//       id: picture
//       source: texts
//       active: !TL.shaderEffects && backdrop.moving
//       strips: 3
//   }
//   ...on each frame of the backdrop: picture.renew()
//
// Qt 6.4's software renderer shows such a picture through a copy that it renews
// only when the picture's item is updated in a frame after the picture was
// drawn: a picture drawn in the frame that updated its item stays off the screen
// until something else changes (a second change in the next frame, or the
// first picture of all, never showed). renew() updates the picture's items, so
// a change is on screen by the frame after it. For its first three frames the
// picture only stands beside `source` (at 1 % opacity, so that it is drawn at
// all) and `source` stays drawn as it is.
//
// The raster engine hands the copy of an image of 96 rows or more to another
// thread in parts and waits for them, at every frame: `strips` cuts the picture
// into that many strips across, each copied in place (64 rows or fewer each).
Item {
    id: picture

    required property Item source
    property bool active: false
    property int strips: 1
    property int framesShown: 0
    readonly property bool ready: active && framesShown >= 3

    x: source.x
    y: source.y
    width: source.width
    height: source.height
    visible: active
    opacity: ready ? 1 : 0.01
    onActiveChanged: framesShown = 0

    function renew() {
        if (!active)
            return
        if (framesShown < 3)
            ++framesShown
        for (let i = 0; i < parts.count; ++i)
            parts.itemAt(i).update()
    }

    Repeater {
        id: parts
        model: picture.strips
        ShaderEffectSource {
            required property int index
            readonly property real stripTop: Math.round(picture.height * index / picture.strips)
            y: stripTop
            width: picture.width
            height: Math.round(picture.height * (index + 1) / picture.strips) - stripTop
            sourceItem: picture.active ? picture.source : null
            sourceRect: Qt.rect(0, stripTop, width, height)
            hideSource: picture.ready
        }
    }
}
