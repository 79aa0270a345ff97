pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One day's todos under its cell of the month grid: the day (as "12月15日 周二") with the number
// of open todos, up to eight of them with their priority mark and due text, how
// many more there are, and how many are done. Read-only; it follows the list
// while it shows.
Column {
    id: panel
    required property IslandMonthGridModel grid
    required property SystemMetrics metrics
    required property string dayKey
    // The island window is only as tall as the island: as many rows as fit in
    // `maxHeight` (one line of title and one of due text each), the rest counted.
    property real maxHeight: 1000
    readonly property int maxRows: Math.floor((maxHeight - 68) / 38)
    // Read afresh whenever the list changes (and as the minute turns, for the due texts).
    readonly property var todos: {
        void grid.todoRevision
        return grid.dayTodos(dayKey, metrics.now, maxRows)
    }

    spacing: 8

    Item {
        width: parent.width
        height: 16
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            objectName: "dayTodosTitle"
            text: panel.todos.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            objectName: "dayTodosCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: panel.todos.openCount + " 待办"
            font.pixelSize: 10
            font.weight: Font.Medium
            color: IslandTheme.textSecondary
        }
    }
    Text {
        visible: panel.todos.openCount === 0
        text: qsTr("暂无未完成待办")
        font.pixelSize: 11
        color: IslandTheme.textSecondary
    }
    Repeater {
        model: panel.todos.open
        delegate: Row {
            id: row
            required property var modelData
            objectName: "dayTodoRow"
            spacing: 6
            Text {
                topPadding: 1
                text: Symbols.glyph(row.modelData.important ? "exclamationmark.circle.fill" : "circle")
                font.family: Symbols.fontFamily
                font.pixelSize: 10
                color: row.modelData.important ? "#ff9f0a" : "#30d158"
            }
            Column {
                spacing: 1
                Text {
                    width: panel.width - 16
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: panel.maxRows >= 8 ? 2 : 1
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: "white"
                }
                Text {
                    text: row.modelData.due
                    font.pixelSize: 9
                    color: IslandTheme.textSecondary
                }
            }
        }
    }
    Text {
        objectName: "dayTodosMore"
        visible: panel.todos.moreCount > 0
        text: "还有 " + panel.todos.moreCount + " 项…"
        font.pixelSize: 10
        color: IslandTheme.textSecondary
    }
    Rectangle {
        visible: panel.todos.doneCount > 0
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.15)
    }
    Text {
        objectName: "dayTodosDone"
        visible: panel.todos.doneCount > 0
        text: "已完成 " + panel.todos.doneCount
        font.pixelSize: 10
        color: IslandTheme.textSecondary
    }
}
