import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLRectangularGlow draws where shader effects run, loaded by its address.
RectangularGlow {
    required property TLRectangularGlow host
    glowRadius: host.glowRadius
    spread: host.spread
    color: host.color
    cornerRadius: host.cornerRadius
    cached: host.cached
}
