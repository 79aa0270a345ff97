pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The todo page's task list: the sections of the current scope, each after
// its header row, or the empty-state card when the scope lists nothing. Rows are
// delegates of the page model's id-stable list, so only the rows on screen
// exist and an edit moves or changes rows rather than rebuilding them.
//
// The keyboard: the list is one stop of Tab (an item over the view takes the
// keys, so that the view hands the keyboard to no row). The view's current row
// (never a header) shows a ring and stays in view; ↑/↓ move over the headers,
// Home and End go to the first and the last todo. Space ticks the todo off or
// back (in multi-select, selects it), Return or Enter opens its details, the
// Menu key or Shift+F10 its context menu, Ctrl+↑/↓ move it in reorder mode (as
// its arrows do), and Escape closes the details. A todo that leaves its place
// leaves the keyboard there, on the row that takes it. What a key reads is the
// current row's delegate alone: the model is never walked.
Item {
    id: list
    required property TodoPageModel page
    signal addRequested

    // Makes row `index` (clamped to the list) current; on a header, the row
    // beside it in the direction of travel instead (a header always has a
    // todo after it, and the list never ends with one). Then brings it into view.
    function place(index: int, step: int) {
        const n = view.count
        if (n === 0)
            return
        const at = Math.max(0, Math.min(n - 1, index))
        // Setting the index first applies the list's pending changes, so the
        // current item read next is the row at `at` as the model has it now.
        view.currentIndex = at
        const cell = view.currentItem as TodoTaskCell
        if (cell && cell.isHeader)
            view.currentIndex = step < 0 && at > 0 ? at - 1 : Math.min(n - 1, at + 1)
        // The view places the row by its estimate of the rows it has not made;
        // the row, once made, is shown whole with a margin for its ring.
        view.positionViewAtIndex(view.currentIndex, ListView.Contain)
        if (view.currentItem)
            TL.bringIntoView(view.currentItem)
    }
    // After a change the keyboard did not make (a todo deleted from its menu,
    // one added elsewhere): the current row is a todo still.
    function settle() {
        // The view follows the model's changes once a frame: follow them now.
        view.forceLayout()
        const cell = view.currentItem as TodoTaskCell
        if (keys.activeFocus && (!cell || cell.isHeader || view.currentIndex >= view.count))
            list.place(view.currentIndex, 1)
    }
    function keyboardToEmptyState() {
        if (emptyNewArea.visible)
            emptyNewArea.forceActiveFocus(Qt.TabFocusReason)
    }
    // Gives the list the keyboard (the empty state's button when it lists nothing).
    function takeKeyboard() {
        if (keys.visible)
            keys.forceActiveFocus(Qt.TabFocusReason)
        else
            list.keyboardToEmptyState()
    }
    function keyPressed(event: KeyEvent) {
        // A change the view has not followed yet (it does once a frame) would
        // leave the current row where it was.
        view.forceLayout()
        const cell = view.currentItem as TodoTaskCell
        const todo = cell && !cell.isHeader ? cell : null
        const at = view.currentIndex
        const key = event.key
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        event.accepted = true
        if ((key === Qt.Key_Up || key === Qt.Key_Down) && ctrl) {
            // Reorder mode's arrows, for the current todo; it stays current.
            const up = key === Qt.Key_Up
            if (todo && todo.showsArrows && (up ? todo.sectionIndex > 0 : todo.sectionIndex < todo.sectionSize - 1)) {
                if (up)
                    list.page.moveUp(todo.todoId, todo.section)
                else
                    list.page.moveDown(todo.todoId, todo.section)
                list.place(at + (up ? -1 : 1), up ? -1 : 1)
            }
        } else if (key === Qt.Key_Down) {
            list.place(at + 1, 1)
        } else if (key === Qt.Key_Up) {
            list.place(at - 1, -1)
        } else if (key === Qt.Key_Home) {
            list.place(0, 1)
        } else if (key === Qt.Key_End) {
            list.place(view.count - 1, -1)
        } else if (key === Qt.Key_Space) {
            if (!todo || event.isAutoRepeat)
                return
            if (list.page.multiSelectMode) {
                list.page.toggleSelected(todo.todoId)
            } else {
                list.page.toggleItem(todo.todoId)
                // The keyboard keeps its place: the row that took the todo's.
                list.place(at, 1)
            }
        } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            if (todo && !event.isAutoRepeat && !list.page.multiSelectMode)
                list.page.inspectorItemId = todo.todoId
        } else if (key === Qt.Key_Menu || (key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            if (todo)
                todo.openContextMenu()
        } else if (key === Qt.Key_Escape && list.page.inspectorItemId.length > 0) {
            list.page.inspectorItemId = ""
        } else {
            event.accepted = false
        }
    }

    // Empty state
    Rectangle {
        objectName: "emptyState"
        visible: list.page.listEmpty
        x: 24
        y: 8
        width: parent.width - 48
        height: emptyColumn.implicitHeight + 40
        radius: 14
        color: TL.card
        border.width: 1
        border.color: TL.divider
        Column {
            id: emptyColumn
            x: 20
            y: 20
            spacing: 12
            Text {
                objectName: "emptyTitle"
                text: list.page.emptyTitle
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: TL.textPrimary
            }
            Text {
                text: list.page.emptyLine
                font.pixelSize: 13
                color: TL.textSecondary
            }
            Row {
                spacing: 10
                Rectangle {
                    objectName: "emptyNewTask"
                    width: newLabel.implicitWidth + 28
                    height: newLabel.implicitHeight + 16
                    radius: height / 2
                    color: TL.lagoon
                    Text {
                        id: newLabel
                        anchors.centerIn: parent
                        text: qsTr("新建任务")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    TLClickArea {
                        id: emptyNewArea
                        objectName: "emptyNewTaskArea"
                        anchors.fill: parent
                        onActivated: list.addRequested()
                    }
                }
                Text {
                    objectName: "importSamples"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("导入示例")
                    font.pixelSize: 13
                    color: TL.lagoon
                    TLClickArea {
                        objectName: "importSamplesArea"
                        anchors.fill: parent
                        anchors.margins: -6
                        onActivated: list.page.importSamples()
                    }
                }
            }
        }
    }

    ListView {
        id: view
        objectName: "taskListView"
        // No highlight: it would still follow the current item and, whenever the
        // list takes a new size, move to it at 400 px a second, a frame a tick.
        highlightFollowsCurrentItem: false
        visible: !list.page.listEmpty
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 200
        model: list.page.tasks
        // The keys are the list's own (keyPressed): the view's would stop on headers.
        keyNavigationEnabled: false
        // In the list's right margin, beside the rows rather than over them:
        // over them it took the clicks meant for a row's hover buttons.
        ScrollBar.vertical: ScrollBar {
            objectName: "taskListScrollBar"
            parent: list
            x: view.x + view.width + (view.anchors.rightMargin - width) / 2
            y: view.y
            height: view.height
        }

        delegate: TodoTaskCell {
            width: view.width
            page: list.page
        }
    }
    Item {
        id: keys
        objectName: "taskListKeys"
        anchors.fill: view
        visible: view.visible
        activeFocusOnTab: true
        onActiveFocusChanged: {
            if (activeFocus)
                list.place(view.currentIndex, 1)
            else if (!visible)
                toEmptyState.start() // the last row went: on to the empty state's button, once it shows
        }
        Keys.onPressed: event => list.keyPressed(event)
    }
    Connections {
        target: list.page.tasks
        function onRefreshed() {
            if (keys.activeFocus)
                list.settle()
        }
    }
    // The view corrects its estimate of the rows it has not made as it makes
    // them, moving the rows it shows: the current row is shown again after.
    Connections {
        target: keys.activeFocus ? view.currentItem : null
        function onYChanged() {
            keepShown.restart()
        }
    }
    Timer {
        id: keepShown
        interval: 0
        onTriggered: {
            if (keys.activeFocus && view.currentItem)
                TL.bringIntoView(view.currentItem)
        }
    }
    Timer {
        id: toEmptyState
        interval: 0
        onTriggered: list.keyboardToEmptyState()
    }

    // The ring around the current row while the list has the keyboard: one
    // ring over the list, not one in every row. It stands beside the view, in
    // a strip as high as the view and a little wider, so that its sides show
    // where the view clips and a row scrolled half out shows half a ring.
    Item {
        x: view.x - 4
        y: view.y
        width: view.width + 8
        height: view.height
        clip: true
        visible: view.visible
        Item {
            id: ringBox
            // None while the list does not have the keyboard: the ring then
            // follows neither the scrolling nor the current row.
            readonly property TodoTaskCell cell: keys.activeFocus ? view.currentItem as TodoTaskCell : null
            x: 4 + (ringBox.cell ? ringBox.cell.rowBox.x : 0)
            y: ringBox.cell ? ringBox.cell.y + view.contentItem.y + ringBox.cell.rowBox.y : 0
            width: ringBox.cell ? ringBox.cell.rowBox.width : 0
            height: ringBox.cell ? ringBox.cell.rowBox.height : 0
            TLFocusRing {
                owner: keys
                radius: 17
                visible: ringBox.cell !== null && !ringBox.cell.isHeader
            }
        }
    }
}
