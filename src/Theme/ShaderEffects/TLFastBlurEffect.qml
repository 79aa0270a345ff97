import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLFastBlur draws where shader effects run, loaded by its address.
FastBlur {
    required property TLFastBlur host
    source: host.source
    radius: host.radius
    transparentBorder: host.transparentBorder
    cached: host.cached
}
