import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLOpacityMask draws where shader effects run, loaded by its address.
OpacityMask {
    required property TLOpacityMask host
    source: host.source
    maskSource: host.maskSource
    cached: host.cached
}
