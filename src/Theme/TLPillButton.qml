import QtQuick
import Corvane

// Small grey capsule; no press scaling.
TLPressable {
    id: button
    property string title
    pressScale: 1
    TLButtonLabel {
        title: button.title
        pixelSize: 11
        weight: Font.Medium
        textColor: TL.textSecondary
        paddingH: 10
        paddingV: 4
        radius: -1
    }
}
