import QtQuick
import Corvane

// Gradient call to action, regular or compact.
TLPressable {
    id: button
    property string title
    property bool compact: false
    glow: true
    TLButtonLabel {
        title: button.title
        pixelSize: button.compact ? 12 : 13
        weight: Font.DemiBold
        textColor: TL.sidebarDeep
        paddingH: button.compact ? 12 : 16
        paddingV: button.compact ? 6 : 9
        fillColors: TL.accentColors
    }
}
