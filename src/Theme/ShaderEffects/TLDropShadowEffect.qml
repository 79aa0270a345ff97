import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLDropShadow draws where shader effects run, loaded by its address.
DropShadow {
    required property TLDropShadow host
    source: host.source
    horizontalOffset: host.horizontalOffset
    verticalOffset: host.verticalOffset
    radius: host.radius
    samples: host.samples
    spread: host.spread
    color: host.color
    cached: host.cached
}
