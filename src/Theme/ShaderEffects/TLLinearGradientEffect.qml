import QtQuick
import Qt5Compat.GraphicalEffects
import Corvane

// What TLLinearGradient draws where shader effects run, loaded by its address.
LinearGradient {
    required property TLLinearGradient host
    source: host.source
    start: host.start
    end: host.end
    gradient: host.gradient
    cached: host.cached
}
