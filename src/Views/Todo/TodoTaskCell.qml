pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane

// One line of the page's task list: a section's header, or a todo with the
// reorder arrows in reorder mode, then the row in its swipe and hover
// wrappers, with a context menu. Everything it does goes through the page
// model by the todo's id.
Item {
    id: cell
    required property TodoPageModel page
    required property string todoId
    required property string title
    required property bool isDone
    required property bool important
    required property bool overdue
    required property string dueText
    required property int checklistDone
    required property int checklistTotal
    required property string section
    required property int sectionIndex
    required property int sectionSize
    required property bool isHeader

    objectName: isHeader ? "sectionHeader_" + section : "todoRow_" + title
    height: isHeader ? headerRow.implicitHeight + 4 + (section === "overdue" ? 0 : 10) : rowContent.height + 10

    readonly property bool doneSection: section === "done"
    readonly property bool showsArrows: page.showsReorderArrows && !doneSection
    readonly property bool actionsEnabled: !doneSection && page.scopeSupportsSwipe && !page.multiSelectMode
    // Reads selectedIds, so the binding follows every change of the selection.
    readonly property bool selected: page.inspectorItemId === todoId
        || (page.multiSelectMode && page.selectedIds.length > 0 && page.isSelected(todoId))

    Row {
        id: headerRow
        visible: cell.isHeader
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        spacing: 6
        Text {
            id: headerTitle
            text: cell.section === "overdue" ? qsTr("逾期") : cell.section === "done" ? qsTr("已完成")
                                                                                      : cell.page.openTitle
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: cell.section === "overdue" ? Qt.rgba(0.85, 0.25, 0.22, 1)
                 : cell.section === "done" ? TL.textSecondary : TL.textPrimary
        }
        Text {
            anchors.baseline: headerTitle.baseline
            text: cell.sectionSize
            font.pixelSize: 12
            font.weight: Font.Medium
            color: TL.textSecondary
        }
    }

    Column {
        id: arrows
        visible: cell.showsArrows && !cell.isHeader
        width: visible ? 18 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Repeater {
            model: [{glyph: "chevron.up", up: true}, {glyph: "chevron.down", up: false}]
            delegate: Text {
                id: arrow
                required property var modelData
                readonly property bool usable: modelData.up ? cell.sectionIndex > 0
                                                            : cell.sectionIndex < cell.sectionSize - 1
                objectName: modelData.up ? "moveUp" : "moveDown"
                width: 18
                horizontalAlignment: Text.AlignHCenter
                text: Symbols.glyph(modelData.glyph)
                font.family: Symbols.fontFamily
                font.pixelSize: 14
                color: TL.fade(TL.textSecondary, usable ? 0.55 : 0.2)
                MouseArea {
                    anchors.fill: parent
                    enabled: arrow.usable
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
        height: row.height

        TodoSwipeRowStandIn {
            id: swipe
            anchors.fill: parent
            enabled: cell.actionsEnabled
            onComplete: cell.page.swipeComplete(cell.todoId)
            onRemove: cell.page.swipeDelete(cell.todoId)

            TodoRowStandIn {
                id: row
                width: rowContent.width
                title: cell.title
                isDone: cell.isDone
                important: cell.important
                overdue: cell.overdue
                dueText: cell.dueText
                checklistDone: cell.checklistDone
                checklistTotal: cell.checklistTotal
                selected: cell.selected
                showsCheckbox: !cell.page.multiSelectMode
                showsHoverActions: cell.actionsEnabled && !cell.page.reorderMode
                onToggle: cell.page.toggleItem(cell.todoId)
                onSelect: cell.page.toggleSelected(cell.todoId)
                onOpen: {
                    if (!cell.page.multiSelectMode)
                        cell.page.inspectorItemId = cell.todoId
                }
                onHoverComplete: cell.page.toggleItem(cell.todoId)
                onHoverDelete: cell.page.deleteItem(cell.todoId)
                onContextMenu: contextMenu.menu.popup()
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
