pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// One line of the page's task list: a section's header, or a todo with the
// reorder arrows in reorder mode, then the row in its swipe and hover
// wrappers, with a context menu. Everything it does goes through the page
// model by the todo's id.
Item {
    id: cell
    required property TodoPageModel page
    required property string todoId
    required property bool isHeader
    required property string title
    required property int count
    required property color accent
    required property bool isDone
    required property bool important
    required property bool overdue
    required property string dueText
    required property int checklistDone
    required property int checklistTotal
    required property string section
    required property int sectionIndex
    required property int sectionSize

    objectName: isHeader ? "sectionHeader_" + section : "todoRow_" + title
    // Headers after the first section stand apart from the rows above them.
    height: isHeader ? header.implicitHeight + (section === "overdue" ? 4 : 14) : rowContent.height + 10

    readonly property bool doneSection: section === "done"
    readonly property bool showsArrows: page.showsReorderArrows && !doneSection
    readonly property bool actionsEnabled: !doneSection && page.scopeSupportsSwipe && !page.multiSelectMode
    // Reads selectedIds, so the binding follows every change of the selection.
    readonly property bool selected: page.inspectorItemId === todoId
        || (page.multiSelectMode && page.selectedIds.length > 0 && page.isSelected(todoId))
    // The row itself, without the arrows and the gaps around it: what the
    // list's keyboard ring is drawn around.
    readonly property alias rowBox: rowContent

    // The context menu, opened from the keyboard: below the row's start, where
    // the pointer may not be.
    function openContextMenu() {
        contextMenu.menu.popup(rowContent.x + 24, rowContent.y + rowContent.height)
    }

    TulnTodoSectionHeader {
        id: header
        visible: cell.isHeader
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        title: cell.title
        count: cell.count
        accent: cell.accent
    }

    // Side by side, each a 24 px target in the text's full colour; a step that
    // would leave the section is drawn faint and takes no click.
    Row {
        id: arrows
        visible: cell.showsArrows && !cell.isHeader
        width: visible ? implicitWidth : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Repeater {
            model: [{glyph: "chevron.up", up: true}, {glyph: "chevron.down", up: false}]
            delegate: Rectangle {
                id: arrow
                required property var modelData
                readonly property bool usable: modelData.up ? cell.sectionIndex > 0
                                                            : cell.sectionIndex < cell.sectionSize - 1
                objectName: modelData.up ? "moveUp" : "moveDown"
                width: 24
                height: 24
                radius: 6
                color: arrowArea.containsMouse && usable ? TL.fade(TL.textPrimary, 0.08) : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: Symbols.glyph(arrow.modelData.glyph)
                    font.family: Symbols.fontFamily
                    font.pixelSize: 16
                    color: arrow.usable ? TL.textPrimary : TL.fade(TL.textSecondary, 0.3)
                }
                MouseArea {
                    id: arrowArea
                    anchors.fill: parent
                    enabled: arrow.usable
                    hoverEnabled: true
                    cursorShape: arrow.usable ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: arrow.modelData.up ? cell.page.moveUp(cell.todoId, cell.section)
                                                  : cell.page.moveDown(cell.todoId, cell.section)
                }
            }
        }
    }

    Item {
        id: rowContent
        visible: !cell.isHeader
        anchors.left: arrows.right
        anchors.leftMargin: cell.showsArrows ? 8 : 0
        anchors.right: parent.right
        y: 5
        height: actions.implicitHeight

        TulnTodoCompactActionRow {
            id: actions
            width: parent.width
            actionsShown: cell.actionsEnabled && !cell.page.reorderMode
            deletable: true
            onCompleteClicked: cell.page.toggleItem(cell.todoId)
            onDeleteClicked: cell.page.deleteItem(cell.todoId)

            TulnTodoSwipeRow {
                width: parent.width
                swipeEnabled: cell.actionsEnabled
                todoId: cell.todoId
                model: cell.page.tasks
                deletable: true

                TulnTodoRow {
                    id: row
                    width: parent.width
                    title: cell.title
                    isDone: cell.isDone
                    important: cell.important
                    overdue: cell.overdue
                    dueText: cell.dueText
                    checklistDone: cell.checklistDone
                    checklistTotal: cell.checklistTotal
                    selected: cell.selected
                    showsCheckbox: !cell.page.multiSelectMode
                    selectable: cell.page.multiSelectMode
                    openable: !cell.page.multiSelectMode
                    onToggled: cell.page.toggleItem(cell.todoId)
                    onSelectRequested: cell.page.toggleSelected(cell.todoId)
                    onOpenRequested: cell.page.inspectorItemId = cell.todoId
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: contextMenu.menu.popup()
                    }
                }
            }
        }
    }

    TLBorderlessMenu {
        id: contextMenu
        visible: false
        Action {
            text: cell.isDone ? qsTr("标为未完成") : qsTr("标为完成")
            onTriggered: cell.page.toggleItem(cell.todoId)
        }
        Action {
            text: qsTr("编辑")
            onTriggered: cell.page.inspectorItemId = cell.todoId
        }
        Action {
            text: qsTr("删除")
            onTriggered: cell.page.deleteItem(cell.todoId)
        }
    }
}
