import QtQuick
import Corvane

TLPressable {
    id: button
    property string title
    TLButtonLabel {
        title: button.title
        pixelSize: 13
        weight: Font.Medium
        textColor: TL.textPrimary
        paddingH: 16
        paddingV: 8
    }
}
