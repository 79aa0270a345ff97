pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The calendar card's zodiac panel, beside the zodiac chip: the sign with its
// dates, element and ruler, its keywords and a short introduction. A file of
// its own, made when the chip is first clicked, so that the popup's template
// module loads with the first panel rather than with the card.
IslandCalendarPopover {
    id: panel
    required property IslandCalendarWeatherModule card
    readonly property IslandCalendarWeatherModel calendar: card.model

    objectName: "calendarZodiacPanel"
    edge: Qt.RightEdge
    windowWidth: card.Window.contentItem ? card.Window.contentItem.width : 0
    windowHeight: card.Window.contentItem ? card.Window.contentItem.height : 0
    shown: card.showZodiac
    onDismissed: card.showZodiac = false

    Column {
        width: parent.width
        spacing: 6
        Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panel.calendar.zodiacSymbol
                font.pixelSize: 22
                color: "white"
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    text: panel.calendar.zodiacName
                    font.pixelSize: 13
                    font.bold: true
                    color: "white"
                }
                Text {
                    text: panel.calendar.zodiacDateRange
                    font.pixelSize: 10
                    color: IslandTheme.textSecondary
                }
            }
        }
        Row {
            spacing: 8
            SymbolLabel { symbol: "sparkles"; text: panel.calendar.zodiacElement }
            SymbolLabel { symbol: "moon.stars"; text: panel.calendar.zodiacRuler }
        }
        Text {
            text: panel.calendar.zodiacKeywords
            font.pixelSize: 10
            font.weight: Font.Medium
            color: "white"
        }
        Text {
            width: parent.width
            text: panel.calendar.zodiacIntro
            wrapMode: Text.Wrap
            font.pixelSize: 10
            color: IslandTheme.textSecondary
        }
    }

    component SymbolLabel: Row {
        id: label
        property string symbol
        property string text
        spacing: 3
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph(label.symbol)
            font.family: Symbols.fontFamily
            font.pixelSize: 10
            color: IslandTheme.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            font.pixelSize: 10
            color: IslandTheme.textSecondary
        }
    }
}
