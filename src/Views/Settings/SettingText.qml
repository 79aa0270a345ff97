import QtQuick
import Corvane

// A settings row's title with its subtitle under it.
Column {
    id: texts
    property string title
    property string subtitle
    spacing: 2

    Text {
        width: Math.min(implicitWidth, texts.width)
        text: texts.title
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        color: TL.textPrimary
    }
    Text {
        width: Math.min(implicitWidth, texts.width)
        text: texts.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: TL.textSecondary
    }
}
