pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The fonts the AI panel draws with, made ahead while the AI card is in the
// open island, before a click opens the panel. A font first used at a size and
// weight is matched, opened and given its fallbacks for Chinese as the first
// text in it is laid out: on a busy core that took a quarter of the panel's
// first opening. Laying these texts out makes those fonts, and the font cache
// keeps them while the texts hold them; the texts are never shown.
Item {
    id: fonts
    visible: false

    // Latin, digits, Chinese and the punctuation and markers the panel shows.
    readonly property string sample: "历史会话 新对话 长回答排版中，请稍候… AI 协作 已应用 DeepSeek 0123456789 •◦"
    readonly property string symbols: Symbols.glyph("plus") + Symbols.glyph("arrow.up") + Symbols.glyph("sparkles")
                                      + Symbols.glyph("checkmark") + Symbols.glyph("checkmark.circle.fill")
                                      + Symbols.glyph("chevron.up.chevron.down")

    // The panel's texts and its answers' (the answers' code in monospace).
    Repeater {
        model: [
            { size: 10, weight: Font.Normal }, { size: 10, weight: Font.DemiBold },
            { size: 11, weight: Font.Normal }, { size: 11, weight: Font.Medium }, { size: 11, weight: Font.DemiBold },
            { size: 12, weight: Font.DemiBold }, { size: 13, weight: Font.Normal },
            { size: 13, weight: Font.DemiBold }, { size: 13, weight: Font.Bold }, { size: 15, weight: Font.Bold }
        ]
        delegate: Text {
            required property var modelData
            objectName: "aiPanelFont"
            text: fonts.sample
            textFormat: Text.PlainText
            font.pixelSize: modelData.size
            font.weight: modelData.weight
        }
    }
    Repeater {
        model: [{ size: 11, weight: Font.Normal }, { size: 9, weight: Font.DemiBold }]
        delegate: Text {
            required property var modelData
            objectName: "aiPanelFont"
            text: "def add(a, b): return a + b"
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: modelData.size
            font.weight: modelData.weight
        }
    }
    // Its symbols, at each of their sizes.
    Repeater {
        model: [{ size: 9, weight: Font.Normal }, { size: 10, weight: Font.Normal }, { size: 11, weight: Font.Normal },
                { size: 12, weight: Font.Normal }, { size: 14, weight: Font.Normal }, { size: 14, weight: Font.Bold }]
        delegate: Text {
            required property var modelData
            objectName: "aiPanelFont"
            text: fonts.symbols
            textFormat: Text.PlainText
            font.family: Symbols.fontFamily
            font.pixelSize: modelData.size
            font.weight: modelData.weight
        }
    }
}
