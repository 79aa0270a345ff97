import QtQuick
import QtQuick.Layouts
import Corvane

// One todo as one line: the completion box (or, in multi-select, a selection
// mark), the priority dot, the title with the "重要" chip, the steps counter and
// the due label. It owns no todo: it shows what it is given and reports clicks;
// the caller changes the store and hands the changed values back.
Rectangle {
    id: row
    // The todo shown.
    property string title
    property bool isDone: false
    property bool important: false
    property int checklistDone: 0
    property int checklistTotal: 0

    property int style: TulnTodoSurface.Style.mainWindow
    // Empty or "未排期": no due label.
    property string dueText
    property bool overdue: false
    property bool compact: false
    // The due label steps aside so the title keeps the room (the island's
    // narrow row while its hover buttons show).
    property bool dueGivesWay: false
    property bool selected: false
    property bool showsCheckbox: true
    // Whether the selection mark and the title answer clicks (a caller that
    // handles `selectRequested` or `openRequested` sets them).
    property bool selectable: false
    property bool openable: false

    signal toggled
    signal selectRequested
    signal openRequested

    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)
    readonly property alias hovering: hover.hovered
    readonly property bool showsDue: dueText.length > 0 && dueText !== "未排期"

    implicitWidth: line.implicitWidth + 2 * (compact ? 6 : 14)
    implicitHeight: line.implicitHeight + 2 * (compact ? 5 : 12)
    radius: compact ? 8 : 14
    // The island's row keeps its background under the pointer.
    color: hovering && !palette.island ? palette.rowBackgroundHover : palette.rowBackground
    border.width: selected ? 1.5 : 0
    border.color: TL.fade(TL.lagoon, 0.35)

    // The title gives way to the due label down to its first character and the
    // ellipsis, which it always keeps. The label takes what is left: whole
    // where it fits, else its tail elided (the steps or the repeat mark), else
    // its first part alone (the time or the day; the steps show in the counter
    // beside it), and only in a row narrower still that part elided too. Whole
    // pixels: the layout rounds widths down, and a label that loses a fraction
    // of a pixel (CJK glyphs advance in fractions) would be elided although the
    // row has room.
    readonly property real dueRoom: {
        const parts = [checkbox.visible ? checkbox.implicitWidth : -1, selectMark.visible ? selectMark.implicitWidth : -1,
                       dot.Layout.preferredWidth, counter.visible ? counter.implicitWidth : -1, 0];
        let others = 0;
        for (const w of parts)
            if (w >= 0)
                others += w + line.spacing;
        return Math.max(0, Math.floor(line.width - others - Math.ceil(titleLead.advanceWidth)));
    }
    readonly property bool dueTailFits: dueText.indexOf(" · ") < 0 || dueRoom >= Math.ceil(dueLead.advanceWidth)
    readonly property string dueShown: dueTailFits ? dueText : dueText.split(" · ")[0]
    readonly property real dueWidth: Math.min(Math.ceil(dueLabel.implicitWidth), dueRoom)
    TextMetrics {
        id: titleLead
        font.pixelSize: row.compact ? 11 : 14
        font.weight: row.compact ? Font.Normal : Font.Medium
        text: row.title.length > 0 ? Array.from(row.title)[0] + "…" : ""
    }
    TextMetrics {
        id: dueLead
        font: dueLabel.font
        text: row.dueText.split(" · ")[0] + " · …"
    }

    // The whole row is the hover area, gaps included.
    HoverHandler { id: hover }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: row.compact ? 6 : 14
        anchors.rightMargin: row.compact ? 6 : 14
        anchors.topMargin: row.compact ? 5 : 12
        anchors.bottomMargin: row.compact ? 5 : 12
        spacing: row.compact ? 8 : 12

        TulnTodoCheckbox {
            id: checkbox
            objectName: "todoCheckbox"
            visible: row.showsCheckbox
            isDone: row.isDone
            style: row.style
            size: row.compact ? 16 : 18
            onClicked: row.toggled()
        }
        Text {
            id: selectMark
            objectName: "todoSelectMark"
            visible: !row.showsCheckbox && row.selectable
            text: Symbols.glyph(row.selected ? "checkmark.circle.fill" : "circle")
            font.family: Symbols.fontFamily
            font.pixelSize: row.compact ? 16 : 18
            color: row.selected ? TL.lagoon : TL.fade(TL.textSecondary, 0.45)
            MouseArea {
                anchors.fill: parent
                onClicked: row.selectRequested()
            }
        }
        Rectangle {
            id: dot
            objectName: "todoPriorityDot"
            Layout.preferredWidth: row.compact ? 5 : 6
            Layout.preferredHeight: Layout.preferredWidth
            radius: width / 2
            color: row.palette.priorityColor(row.important, row.overdue)
        }
        Item {
            id: titleBlock
            objectName: "todoTitleBlock"
            Layout.fillWidth: true
            // With the due label the title takes what the label leaves (see
            // `dueWidth`); without it (the island's narrow row while its hover
            // buttons show) it keeps the start of the title.
            Layout.minimumWidth: dueLabel.visible ? 0 : row.compact ? 36 : 60
            Layout.preferredHeight: titleColumn.implicitHeight
            implicitWidth: titleColumn.implicitWidth
            Column {
                id: titleColumn
                width: parent.width
                spacing: row.compact ? 2 : 4
                Text {
                    objectName: "todoTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: row.compact ? 11 : 14
                    font.weight: row.compact ? Font.Normal : Font.Medium
                    font.strikeout: row.isDone
                    color: row.isDone ? row.palette.doneTitleColor : row.palette.titleColor
                    // One line when compact, elided from the right however
                    // narrow (wrapped, a line too narrow for a character and
                    // the ellipsis would show nothing at all).
                    wrapMode: row.compact ? Text.NoWrap : Text.Wrap
                    maximumLineCount: row.compact ? 1 : 2
                    elide: Text.ElideRight
                }
                Rectangle {
                    objectName: "todoImportantChip"
                    visible: !row.compact && row.important
                    width: chipText.implicitWidth + 12
                    height: chipText.implicitHeight + 4
                    radius: height / 2
                    color: TL.fade(row.palette.importantAccent, row.palette.island ? 0.18 : 0.12)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: qsTr("重要")
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: row.palette.importantAccent
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.openable
                onClicked: row.openRequested()
            }
        }
        Rectangle {
            id: counter
            objectName: "todoStepsCounter"
            visible: row.checklistTotal > 0
            implicitWidth: counterText.implicitWidth + 2 * (row.compact ? 4 : 6)
            Layout.minimumWidth: implicitWidth
            implicitHeight: counterText.implicitHeight + 2 * (row.compact ? 1 : 2)
            radius: height / 2
            color: TL.fade(row.palette.metaColor, row.palette.island ? 0.14 : 0.10)
            Text {
                id: counterText
                anchors.centerIn: parent
                text: row.checklistDone + "/" + row.checklistTotal
                font.pixelSize: row.compact ? 9 : 10
                font.weight: Font.DemiBold
                color: row.palette.metaColor
            }
        }
        Text {
            id: dueLabel
            objectName: "todoDueLabel"
            visible: row.showsDue && !row.dueGivesWay
            text: row.dueShown
            textFormat: Text.PlainText
            font.pixelSize: row.compact ? 9 : 11
            font.weight: Font.Medium
            color: row.overdue ? row.palette.overdueAccent : row.palette.metaColor
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.minimumWidth: row.dueWidth
            Layout.preferredWidth: row.dueWidth
            Layout.maximumWidth: row.dueWidth
        }
    }
}
