pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvane

// The island's todos card: the overdue todos, then today's open ones, each row
// ticked off, swiped or deleted in place, and a quick-add field.
// Every todo lives in the store; the card keeps only the unsent text.
Rectangle {
    id: card
    required property AppState appState
    signal openTodoPage

    readonly property int style: TulnTodoSurface.Style.islandDark

    width: 176
    height: 148
    radius: 18
    color: IslandTheme.cardFill
    clip: true

    IslandTodosModel {
        id: todos
        objectName: "islandTodosModel"
        appState: card.appState
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "islandTodosTitle"
                text: qsTr("待办事项")
                font: IslandTheme.moduleTitle
                color: "white"
                MouseArea {
                    id: titleArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: card.openTodoPage()
                }
                IslandToolTip {
                    visible: titleArea.containsMouse
                    text: qsTr("打开待办主页")
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
            }
            TulnTodoProgressRing {
                objectName: "islandTodosRing"
                visible: todos.totalToday >= 1
                done: todos.doneToday
                total: todos.totalToday
                size: 24
                lineWidth: 2.5
                style: TulnTodoSurface.Style.islandDark
            }
            Text {
                objectName: "islandTodosCount"
                visible: todos.visibleOpenCount >= 1
                text: qsTr("%1 项").arg(todos.visibleOpenCount)
                font.pixelSize: 9
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }

        TulnTodoQuickAddField {
            id: quickAdd
            objectName: "islandTodosQuickAdd"
            Layout.fillWidth: true
            style: card.style
            placeholder: qsTr("添加任务，回车保存")
            onEditRequested: card.appState.islandTextEditing = true
            onEditingChanged: card.appState.islandTextEditing = editing
            onSubmitted: {
                if (todos.submitDraft(text))
                    text = ""
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "islandTodosEmpty"
                anchors.centerIn: parent
                visible: todos.count === 0
                text: qsTr("暂无待办，写一条吧")
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.35)
            }
            ListView {
                id: list
                objectName: "islandTodosList"
                // No highlight: it would still follow the current item and, whenever the
                // list takes a new size, move to it at 400 px a second, a frame a tick.
                highlightFollowsCurrentItem: false
                anchors.fill: parent
                visible: todos.count > 0
                model: todos
                spacing: 6
                topMargin: 1
                bottomMargin: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                delegate: Item {
                    id: entry
                    required property string todoId
                    required property bool isHeader
                    required property string title
                    required property int count
                    required property color accent
                    required property bool isDone
                    required property bool important
                    required property int checklistDone
                    required property int checklistTotal
                    required property string dueText
                    required property bool overdue

                    objectName: isHeader ? "islandTodoHeader_" + title : "islandTodo_" + title
                    width: ListView.view.width
                    height: isHeader ? header.implicitHeight : actions.implicitHeight

                    TulnTodoSectionHeader {
                        id: header
                        visible: entry.isHeader
                        title: entry.title
                        count: entry.count
                        style: card.style
                        accent: entry.accent
                    }
                    TulnTodoCompactActionRow {
                        id: actions
                        visible: !entry.isHeader
                        width: parent.width
                        deletable: true
                        onCompleteClicked: todos.toggle(entry.todoId)
                        onDeleteClicked: todos.remove(entry.todoId)

                        TulnTodoSwipeRow {
                            width: parent.width
                            swipeEnabled: !entry.isDone
                            style: card.style
                            todoId: entry.todoId
                            model: todos
                            deletable: true

                            TulnTodoRow {
                                width: parent.width
                                title: entry.title
                                isDone: entry.isDone
                                important: entry.important
                                checklistDone: entry.checklistDone
                                checklistTotal: entry.checklistTotal
                                style: card.style
                                dueText: entry.dueText
                                overdue: entry.overdue
                                compact: true
                                // The hover buttons take the due label's place, not the title's.
                                dueGivesWay: actions.hovering
                                onToggled: todos.toggle(entry.todoId)
                            }
                        }
                    }
                }
            }
            // Where the todo just added went, for a moment: it may be on
            // another day than the one listed.
            Rectangle {
                objectName: "islandTodosNotice"
                visible: todos.addedNotice.length > 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: notice.implicitHeight + 8
                radius: 6
                color: Qt.rgba(0.13, 0.13, 0.14, 0.97)
                border.width: 1
                border.color: TL.fade(TL.palm, 0.35)
                Text {
                    id: notice
                    objectName: "islandTodosNoticeText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 12)
                    text: todos.addedNotice
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: TL.fade(TL.palm, 0.95)
                }
            }
        }
    }

    Component.onDestruction: {
        if (quickAdd.editing)
            card.appState.islandTextEditing = false
    }
}
