pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The focus page: header, timer card, the row of tasks, the flow row and the
// statistics. It holds no timer logic: every change goes to the one engine,
// so a task chosen on the island shows here at once. Its own state is only
// which sheet is open and what is typed into the forms.
Item {
    id: pomodoroPage
    objectName: "pomodoroPage"
    required property AppState appState
    required property AppSettings appSettings
    readonly property PomodoroEngine pomodoro: appState.pomodoro

    property bool showAdd: false
    property string newName: ""
    property int newMinutes: 25
    property var editingTask: null
    property string editName: ""
    property int editMinutes: 25

    function openEditor(task) {
        editingTask = task
        editName = task.name
        editMinutes = task.durationMinutes
    }

    PomodoroPageModel {
        id: pageModel
        appState: pomodoroPage.appState
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: column
            x: 24
            y: 24
            width: scroll.width - 48
            spacing: 20

            TLSectionHeader {
                width: parent.width
                settings: pomodoroPage.appSettings
                title: qsTr("番茄钟")
                subtitle: qsTr("开始专注、安排休息、管理任务，都在这里。")
            }

            PomodoroTimerCard {
                width: parent.width
                pomodoro: pomodoroPage.pomodoro
                page: pageModel
            }

            // Task list
            Column {
                width: parent.width
                spacing: 10
                Item {
                    width: parent.width
                    height: addText.implicitHeight
                    Text {
                        text: qsTr("任务列表")
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: TL.textSecondary
                    }
                    Text {
                        id: addText
                        objectName: "addTaskButton"
                        anchors.right: parent.right
                        text: qsTr("添加任务")
                        font.pixelSize: 12
                        color: TL.accent
                        TLClickArea {
                            anchors.fill: parent
                            onActivated: pomodoroPage.showAdd = true
                        }
                    }
                }
                // The cards sit 3 px in from every edge, room for a card's focus ring.
                Flickable {
                    width: parent.width
                    height: 136
                    contentWidth: taskRow.implicitWidth + 6
                    contentHeight: height
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    Row {
                        id: taskRow
                        x: 3
                        y: 3
                        spacing: 12
                        Repeater {
                            model: pomodoroPage.pomodoro.tasks
                            delegate: TaskCard {}
                        }
                    }
                }
                Text {
                    text: qsTr("点卡片切换任务；点铅笔可改名字和时长。预设任务不能删除。")
                    font.pixelSize: 11
                    color: TL.textSecondary
                }
            }

            // Flow row
            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: qsTr("流程设置")
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textSecondary
                }
                TLCard {
                    id: flowRow
                    objectName: "flowRow"
                    width: parent.width
                    Item {
                        width: parent.width
                        implicitHeight: flowTexts.implicitHeight
                        height: implicitHeight
                        Column {
                            id: flowTexts
                            spacing: 4
                            Text { text: qsTr("配置流程"); font.pixelSize: 14; font.weight: Font.Medium; color: TL.textPrimary }
                            Text { objectName: "flowTitle"; text: pageModel.flowTitle; font.pixelSize: 12; color: TL.textSecondary }
                            Text { text: pageModel.flowSubtitle; font.pixelSize: 11; color: TL.textSecondary }
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: Symbols.glyph("chevron.right")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 14
                            color: TL.textSecondary
                        }
                    }
                    TLClickArea {
                        anchors.fill: parent
                        ringAround: flowRow
                        focusRadius: TL.cardRadius + 3
                        onActivated: flowSheet.shown = true
                    }
                }
            }

            PomodoroStatsView {
                width: parent.width
                page: pageModel
            }
        }
    }

    // The add and edit sheets share one form.
    PageSheet {
        objectName: "addSheet"
        shown: pomodoroPage.showAdd
        onDismissRequested: pomodoroPage.showAdd = false
        TaskForm {
            title: qsTr("添加任务")
            name: pomodoroPage.newName
            minutes: pomodoroPage.newMinutes
            onNameEdited: (text) => pomodoroPage.newName = text
            onMinutesStepped: (value) => pomodoroPage.newMinutes = value
            onCancel: pomodoroPage.showAdd = false
            onSave: {
                pageModel.addTask(pomodoroPage.newName, pomodoroPage.newMinutes)
                pomodoroPage.newName = ""
                pomodoroPage.newMinutes = 25
                pomodoroPage.showAdd = false
            }
        }
    }
    PageSheet {
        objectName: "editSheet"
        shown: pomodoroPage.editingTask !== null
        onDismissRequested: pomodoroPage.editingTask = null
        TaskForm {
            title: pomodoroPage.editingTask && pomodoroPage.editingTask.isPreset ? qsTr("编辑预设") : qsTr("编辑任务")
            name: pomodoroPage.editName
            minutes: pomodoroPage.editMinutes
            onNameEdited: (text) => pomodoroPage.editName = text
            onMinutesStepped: (value) => pomodoroPage.editMinutes = value
            onCancel: pomodoroPage.editingTask = null
            onSave: {
                const task = pomodoroPage.editingTask
                pageModel.saveTask(task.id, pomodoroPage.editName, pomodoroPage.editMinutes, task.name)
                pomodoroPage.editingTask = null
            }
        }
    }
    PomodoroFlowSheet {
        id: flowSheet
        objectName: "flowSheet"
        page: pageModel
    }

    component TaskCard: Rectangle {
        id: taskCard
        required property var modelData
        readonly property bool active: pomodoroPage.pomodoro.activeTaskId === modelData.id
        readonly property color ink: active ? "white" : TL.textPrimary
        objectName: "taskCard_" + modelData.name
        width: 180
        height: 130
        radius: 14
        color: active ? TL.accent : TL.card
        border.width: active ? 0 : 1
        border.color: TL.divider

        // The body selects; the top row does not. The keyboard reaches it as
        // the card, its ring around the whole card.
        TLClickArea {
            objectName: "taskSelect"
            anchors.fill: parent
            anchors.topMargin: 34
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            ringAround: taskCard
            focusRadius: taskCard.radius + 3
            onActivated: pomodoroPage.pomodoro.selectTask(taskCard.modelData.id)
            onClicked: (mouse) => {
                if (mouse.button === Qt.RightButton)
                    taskMenu.menu.popup()
            }
            // The menu key, or Shift+F10, opens the card's menu as a right click
            // does, at the card's body.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
                    taskMenu.menu.popup(taskCard, 14, 34)
                    event.accepted = true
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            anchors.bottomMargin: parent.height - 34
            acceptedButtons: Qt.RightButton
            onClicked: taskMenu.menu.popup()
        }
        Column {
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            Item {
                width: parent.width
                height: 18
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: taskCard.active ? qsTr("当前任务") : qsTr("备选任务")
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: taskCard.ink
                }
                Text {
                    objectName: "taskEdit"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("pencil")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 11
                    color: editArea.activeFocus && taskCard.active ? TL.accent : taskCard.ink
                    // The ring would vanish into the active card's own colour:
                    // while the keyboard is on the pencil, a white disc carries it.
                    Rectangle {
                        z: -1
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        radius: 14
                        color: "white"
                        visible: editArea.activeFocus && taskCard.active
                    }
                    TLClickArea {
                        id: editArea
                        anchors.fill: parent
                        anchors.margins: -6
                        onActivated: pomodoroPage.openEditor(taskCard.modelData)
                    }
                }
            }
            Text {
                width: parent.width
                text: taskCard.modelData.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: taskCard.ink
            }
            Text {
                width: parent.width
                text: taskCard.active ? qsTr("这个任务正在使用中。") : qsTr("点一下就切换到这个任务。")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: 11
                opacity: 0.85
                color: taskCard.ink
            }
            Item {
                width: parent.width
                height: 16
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("clock")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 11
                        color: taskCard.ink
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: taskCard.modelData.durationMinutes + qsTr(" 分钟")
                        font.pixelSize: 11
                        color: taskCard.ink
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: taskCard.active ? Symbols.glyph("checkmark.circle.fill") + " " + qsTr("已启用") : qsTr("设为当前")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 11
                    color: taskCard.ink
                }
            }
        }
        TLBorderlessMenu {
            id: taskMenu
            visible: false
            Action {
                text: qsTr("编辑")
                onTriggered: pomodoroPage.openEditor(taskCard.modelData)
            }
            Action {
                text: qsTr("删除")
                enabled: !taskCard.modelData.isPreset
                onTriggered: pageModel.deleteTask(taskCard.modelData.id)
            }
        }
    }

    component TaskForm: Column {
        id: form
        property string title
        property string name
        property int minutes
        signal nameEdited(string text)
        signal minutesStepped(int value)
        signal cancel
        signal save
        width: 312
        spacing: 16
        Text { text: form.title; font.pixelSize: 18; font.weight: Font.Bold; color: TL.textPrimary }
        Text { text: qsTr("名称与时长保存后会立刻生效。"); font.pixelSize: 12; color: TL.textSecondary }
        Rectangle {
            width: parent.width
            height: nameField.implicitHeight + 24
            radius: 10
            color: TL.pillGray
            TLFocusRing {
                owner: nameField
                radius: 13
            }
            TextInput {
                id: nameField
                objectName: "taskNameField"
                activeFocusOnTab: true
                anchors.fill: parent
                anchors.margins: 12
                text: form.name
                font.pixelSize: 13
                color: TL.textPrimary
                selectByMouse: true
                onTextEdited: form.nameEdited(text)
                Text {
                    visible: nameField.text.length === 0
                    text: qsTr("任务名称")
                    font: nameField.font
                    color: TL.textSecondary
                }
            }
        }
        PageStepper {
            objectName: "taskMinutes"
            label: qsTr("时长 ") + form.minutes + qsTr(" 分钟")
            value: form.minutes
            from: 5
            to: 120
            step: 5
            onStepped: (value) => form.minutesStepped(value)
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TLSecondaryButton { title: qsTr("取消"); onClicked: form.cancel() }
            TLPrimaryButton { objectName: "formSave"; title: qsTr("保存"); onClicked: form.save() }
        }
    }
}
