pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The todos of the day under the pointer, under its cell of the calendar card's
// month grid: one panel that moves from cell to cell. A file of its own, made
// at the first hover over a day with todos, so that the popup's template module
// loads with the first panel rather than with the card.
IslandCalendarPopover {
    id: dayPopover
    required property IslandCalendarWeatherModule card

    objectName: "calendarDayPopover"
    parent: card.todoHoverCell ?? card
    edge: Qt.LeftEdge
    windowWidth: card.Window.contentItem ? card.Window.contentItem.width : 0
    windowHeight: card.Window.contentItem ? card.Window.contentItem.height : 0
    area: card
    shown: card.todoHoverDayKey !== ""
    onDismissed: card.todoHoverDayKey = ""
    IslandCalendarDayTodos {
        width: parent.width
        maxHeight: dayPopover.verticalRoom - dayPopover.topPadding - dayPopover.bottomPadding
        grid: dayPopover.card.model.grid
        metrics: dayPopover.card.appState.metrics
        dayKey: dayPopover.card.todoHoverDayKey
    }
}
