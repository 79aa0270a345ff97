import QtQuick
import Qt5Compat.GraphicalEffects

// A layer effect that clips its item to a rounded rectangle.
OpacityMask {
    id: clip
    property real radius: 18
    maskSource: Rectangle {
        width: clip.width
        height: clip.height
        radius: clip.radius
    }
}
