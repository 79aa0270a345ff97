import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLGlow draws where shader effects run, loaded by its address.
Glow {
    required property TLGlow host
    source: host.source
    radius: host.radius
    samples: host.samples
    spread: host.spread
    color: host.color
    cached: host.cached
}
