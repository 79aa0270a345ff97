pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// One todo as a line of the main window's list: checkbox or selection mark,
// priority dot, title with its chip, step counter and due label, and the
// hover buttons at its end.
Rectangle {
    id: row
    property string title
    property bool isDone: false
    property bool important: false
    property bool overdue: false
    property string dueText
    property int checklistDone: 0
    property int checklistTotal: 0
    property bool selected: false
    property bool showsCheckbox: true
    property bool showsHoverActions: false
    signal toggle
    signal select
    signal open
    signal hoverComplete
    signal hoverDelete
    signal contextMenu

    readonly property color overdueAccent: Qt.rgba(0.85, 0.25, 0.22, 1)
    readonly property color importantAccent: "#FF9500"
    readonly property bool hovering: hover.hovered

    height: Math.max(line.implicitHeight, 20) + 24
    radius: 14
    color: hovering ? TL.fade(TL.accentSoft, 0.35) : "white"
    border.width: selected ? 1.5 : 0
    border.color: TL.fade(TL.lagoon, 0.35)

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.contextMenu()
    }

    Row {
        id: line
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28
        spacing: 12

        TodoCheckboxStandIn {
            objectName: "rowCheckbox"
            visible: row.showsCheckbox
            anchors.verticalCenter: parent.verticalCenter
            isDone: row.isDone
            onClicked: row.toggle()
        }
        Text {
            objectName: "rowSelectMark"
            visible: !row.showsCheckbox
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph(row.selected ? "checkmark.circle.fill" : "circle")
            font.family: Symbols.fontFamily
            font.pixelSize: 18
            color: row.selected ? TL.lagoon : TL.fade(TL.textSecondary, 0.45)
            MouseArea {
                anchors.fill: parent
                onClicked: row.select()
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: row.overdue ? row.overdueAccent : row.important ? row.importantAccent : TL.lagoon
        }
        Item {
            id: titleBlock
            objectName: "rowTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - x - trailing.width - (trailing.width > 0 ? 12 : 0)
            height: titleColumn.implicitHeight
            Column {
                id: titleColumn
                width: parent.width
                spacing: 4
                Text {
                    objectName: "rowTitleText"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    font.strikeout: row.isDone
                    color: row.isDone ? TL.textSecondary : TL.textPrimary
                }
                Rectangle {
                    visible: row.important
                    width: chipText.implicitWidth + 12
                    height: chipText.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(1, 0.584, 0, 0.12)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: qsTr("重要")
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: row.importantAccent
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.open()
            }
        }
    }
    // Outside the line's positioner, so the hover buttons appear at the end of
    // the row at once rather than where an empty positioner left them.
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Rectangle {
            visible: row.checklistTotal > 0
            anchors.verticalCenter: parent.verticalCenter
            width: counter.implicitWidth + 12
            height: counter.implicitHeight + 4
            radius: height / 2
            color: TL.fade(TL.textSecondary, 0.10)
            Text {
                id: counter
                anchors.centerIn: parent
                text: row.checklistDone + "/" + row.checklistTotal
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: TL.textSecondary
            }
        }
        Text {
            visible: row.dueText.length > 0 && row.dueText !== "未排期"
            anchors.verticalCenter: parent.verticalCenter
            text: row.dueText
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: row.overdue ? row.overdueAccent : TL.textSecondary
        }
        Repeater {
            model: row.showsHoverActions && row.hovering ? ["complete", "delete"] : []
            delegate: Rectangle {
                id: action
                required property string modelData
                objectName: modelData === "complete" ? "hoverComplete" : "hoverDelete"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 10
                color: modelData === "complete" ? TL.fade(TL.palm, 0.18) : TL.fade(TL.sunset, 0.16)
                Text {
                    anchors.centerIn: parent
                    text: Symbols.glyph(action.modelData === "complete" ? "checkmark" : "xmark")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 12
                    color: action.modelData === "complete" ? TL.palm : TL.fade(TL.sunset, 0.9)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: action.modelData === "complete" ? row.hoverComplete() : row.hoverDelete()
                }
            }
        }
    }
}
