pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One day's todos under its cell of the month grid: the day (as "12月15日 周二") with the number
// of open todos, up to eight of them with their priority mark and due text, how
// many more there are, and how many are done. Read-only; it follows the list
// while it shows.
//
// The island window is only as tall as the island, and the panel stays inside
// it (`maxHeight`). Each todo is a title over its due text while every row
// listed fits that way (titles on two lines where even that fits); otherwise
// each todo takes one line, its due text at the line's end, as many as fit, and
// the rest are counted.
Column {
    id: panel
    required property IslandMonthGridModel grid
    required property SystemMetrics metrics
    required property string dayKey
    property real maxHeight: 1000
    // Read afresh whenever the list changes (and as the minute turns, for the due texts).
    readonly property var todos: {
        void grid.todoRevision
        return grid.dayTodos(dayKey, metrics.now, 8)
    }
    readonly property int listed: todos.open.length
    // The Part's form: a title over its due text, 8 apart.
    readonly property real stackedRow: titleProbe.implicitHeight + 1 + dueProbe.implicitHeight
    readonly property real lineRow: Math.max(titleProbe.implicitHeight, dueProbe.implicitHeight)
    readonly property int lineGap: 4
    readonly property bool stacked: heightWith(listed, stackedRow, spacing) <= maxHeight
    readonly property bool titlesWrap: stacked && heightWith(listed, stackedRow + titleProbe.implicitHeight, spacing) <= maxHeight
    readonly property int shown: {
        if (stacked)
            return listed;
        for (let n = listed; n > 1; --n)
            if (heightWith(n, lineRow, lineGap) <= maxHeight)
                return n;
        return Math.min(1, listed);
    }
    readonly property int moreCount: todos.openCount - shown

    // The panel's height with `n` rows of `rowHeight`, `gap` apart.
    function heightWith(n, rowHeight, gap) {
        let h = header.height + spacing;
        h += n > 0 ? n * rowHeight + (n - 1) * gap : titleProbe.implicitHeight;
        if (todos.openCount > n)
            h += spacing + noteProbe.implicitHeight;
        if (todos.doneCount > 0)
            h += 2 * spacing + 1 + noteProbe.implicitHeight;
        return h;
    }

    spacing: 8

    // One line of each text, for the heights above.
    Text { id: titleProbe; visible: false; text: "国"; font.pixelSize: 11; font.weight: Font.Medium }
    Text { id: dueProbe; visible: false; text: "0"; font.pixelSize: 9 }
    Text { id: noteProbe; visible: false; text: "国"; font.pixelSize: 10 }

    Item {
        id: header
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
    Column {
        visible: panel.shown > 0
        width: parent.width
        spacing: panel.stacked ? panel.spacing : panel.lineGap
        Repeater {
            model: panel.todos.open.slice(0, panel.shown)
            delegate: Item {
                id: row
                required property var modelData
                objectName: "dayTodoRow"
                width: panel.width
                height: panel.stacked ? stackedText.implicitHeight : panel.lineRow
                Text {
                    id: mark
                    topPadding: panel.stacked ? 1 : 0
                    anchors.verticalCenter: panel.stacked ? undefined : parent.verticalCenter
                    text: Symbols.glyph(row.modelData.important ? "exclamationmark.circle.fill" : "circle")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 10
                    color: row.modelData.important ? "#ff9f0a" : "#30d158"
                }
                // Title over due text.
                Column {
                    id: stackedText
                    visible: panel.stacked
                    x: mark.width + 6
                    width: parent.width - x
                    spacing: 1
                    Text {
                        objectName: "dayTodoTitle"
                        width: parent.width
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: panel.titlesWrap ? 2 : 1
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: "white"
                    }
                    Text {
                        objectName: "dayTodoDue"
                        text: row.modelData.due
                        font.pixelSize: 9
                        color: IslandTheme.textSecondary
                    }
                }
                // One line: the title, then the due text at the end.
                Text {
                    objectName: "dayTodoTitle"
                    visible: !panel.stacked
                    x: mark.width + 6
                    width: lineDue.x - 6 - x
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: "white"
                }
                Text {
                    id: lineDue
                    objectName: "dayTodoDue"
                    visible: !panel.stacked
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.due
                    font.pixelSize: 9
                    color: IslandTheme.textSecondary
                }
            }
        }
    }
    Text {
        objectName: "dayTodosMore"
        visible: panel.moreCount > 0
        text: "还有 " + panel.moreCount + " 项…"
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
