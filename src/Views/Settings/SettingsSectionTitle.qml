import QtQuick
import Corvane

// The title above a settings card.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 13
    font.weight: Font.Medium
    color: TL.textSecondary
}
