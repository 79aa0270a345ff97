import QtQuick
import Corvane

// A layer effect that clips its item to a rounded rectangle.
TLOpacityMask {
    id: clip
    property real radius: 18
    maskSource: Rectangle {
        width: clip.width
        height: clip.height
        radius: clip.radius
    }
}
