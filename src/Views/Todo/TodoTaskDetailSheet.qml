pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The detail panel beside the todo list: title, day and schedule, priority,
// repeat and steps of one todo, edited on a copy that 保存 writes back. Tab
// reaches each of its controls after the list; Escape closes it.
Rectangle {
    id: panel
    required property AppState appState
    required property TodoPageModel page
    property string itemId
    signal dismiss

    color: TL.bgMesh

    // Whether the keyboard is on one of the panel's controls.
    function holdsKeyboard(): bool {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === panel)
                return true
        }
        return false
    }
    Keys.onEscapePressed: panel.dismiss()

    TodoDetailModel {
        id: detail
        appState: panel.appState
        itemId: panel.itemId
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: column
            x: 20
            y: 20
            width: scroll.width - 40
            spacing: 16

            // Header
            Item {
                width: parent.width
                height: Math.max(headerText.implicitHeight, 28)
                Column {
                    id: headerText
                    spacing: 4
                    Text {
                        text: qsTr("任务详情")
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: TL.textPrimary
                    }
                    Text {
                        text: qsTr("编辑排期、重复与子清单")
                        font.pixelSize: 11
                        color: TL.textSecondary
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle {
                        objectName: "detailClose"
                        width: 28
                        height: 28
                        radius: 14
                        color: "white"
                        Text {
                            anchors.centerIn: parent
                            text: Symbols.glyph("xmark")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 14
                            color: TL.textSecondary
                        }
                        TLClickArea {
                            objectName: "detailCloseArea"
                            anchors.fill: parent
                            onActivated: panel.dismiss()
                        }
                    }
                    Row {
                        visible: detail.linkedToReminder
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            text: Symbols.glyph("arrow.triangle.2.circlepath")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 11
                            color: TL.lagoon
                        }
                        Text {
                            text: qsTr("已同步")
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: TL.lagoon
                        }
                    }
                }
            }

            // Title
            TLCard {
                width: parent.width
                elevated: true
                Column {
                    width: column.width - 36
                    spacing: 8
                    TextInput {
                        id: titleField
                        objectName: "detailTitle"
                        width: parent.width
                        text: detail.title
                        onTextEdited: detail.title = text
                        activeFocusOnTab: true
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: TL.textPrimary
                        clip: true
                        selectByMouse: true
                        Text {
                            visible: titleField.text.length === 0
                            text: qsTr("任务名称")
                            font: titleField.font
                            color: TL.textSecondary
                        }
                    }
                    Text {
                        objectName: "detailDueText"
                        visible: detail.exists
                        text: detail.storedDueText
                        font.pixelSize: 11
                        color: TL.textSecondary
                    }
                }
            }

            // Day and schedule
            TLCard {
                width: parent.width
                Column {
                    width: column.width - 36
                    spacing: 10
                    CardHeading { text: qsTr("日期与排期") }
                    TodoDayField {
                        objectName: "detailDay"
                        page: panel.page
                        dayKey: detail.dayKey
                        onPicked: key => detail.dayKey = key
                    }
                    Row {
                        spacing: 8
                        Repeater {
                            model: [{raw: "none", title: qsTr("不安排"), accent: TL.textSecondary},
                                {raw: "allDay", title: qsTr("全天"), accent: TL.palm},
                                {raw: "timed", title: qsTr("具体时间"), accent: TL.sunset}]
                            delegate: TodoDetailChip {
                                required property var modelData
                                objectName: "detailSchedule_" + modelData.raw
                                title: modelData.title
                                accent: modelData.accent
                                selected: detail.schedule === modelData.raw
                                onClicked: detail.schedule = modelData.raw
                            }
                        }
                    }
                    Row {
                        visible: detail.schedule === "timed"
                        spacing: 12
                        PageStepper {
                            objectName: "detailHour"
                            label: qsTr("时 ") + detail.hour
                            value: detail.hour
                            from: 0
                            to: 23
                            onStepped: value => detail.hour = value
                        }
                        PageStepper {
                            objectName: "detailMinute"
                            label: qsTr("分 ") + detail.minute
                            value: detail.minute
                            from: 0
                            to: 59
                            step: 5
                            onStepped: value => detail.minute = value
                        }
                    }
                }
            }

            // Priority
            TLCard {
                width: parent.width
                Column {
                    width: column.width - 36
                    spacing: 10
                    CardHeading { text: qsTr("重要程度") }
                    Row {
                        spacing: 8
                        TodoDetailChip {
                            objectName: "detailImportant"
                            title: qsTr("重要")
                            accent: TL.golden
                            selected: detail.important
                            onClicked: detail.important = true
                        }
                        TodoDetailChip {
                            objectName: "detailNormal"
                            title: qsTr("普通")
                            accent: TL.lagoon
                            selected: !detail.important
                            onClicked: detail.important = false
                        }
                    }
                }
            }

            // Repeat
            TLCard {
                width: parent.width
                Column {
                    width: column.width - 36
                    spacing: 10
                    CardHeading { text: qsTr("重复") }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: detail.repeatRules
                            delegate: TodoDetailChip {
                                required property var modelData
                                objectName: "detailRepeat_" + modelData.raw
                                title: modelData.title
                                selected: detail.repeatRule === modelData.raw
                                onClicked: detail.repeatRule = modelData.raw
                            }
                        }
                    }
                }
            }

            // Steps
            TLCard {
                width: parent.width
                Column {
                    id: steps
                    width: column.width - 36
                    spacing: 10
                    Item {
                        width: parent.width
                        height: stepsHeading.implicitHeight
                        CardHeading {
                            id: stepsHeading
                            text: qsTr("子清单")
                        }
                        Text {
                            objectName: "stepsCount"
                            visible: detail.checklist.length > 0
                            anchors.right: parent.right
                            text: detail.checklistDone + "/" + detail.checklist.length
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: TL.lagoon
                        }
                    }
                    Repeater {
                        model: detail.checklist
                        delegate: Row {
                            id: step
                            required property var modelData
                            width: steps.width
                            spacing: 8
                            TulnTodoCheckbox {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 16
                                isDone: step.modelData.isDone
                                // Over the box's own click area: Tab reaches this one.
                                TLClickArea {
                                    objectName: "stepCheckboxArea"
                                    anchors.fill: parent
                                    onActivated: detail.toggleStep(step.modelData.id)
                                }
                            }
                            TextInput {
                                id: stepField
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 16 - 18 - 16
                                text: step.modelData.title
                                onTextEdited: detail.renameStep(step.modelData.id, text)
                                activeFocusOnTab: true
                                font.pixelSize: 13
                                color: TL.textPrimary
                                clip: true
                                selectByMouse: true
                                Text {
                                    visible: stepField.text.length === 0
                                    text: qsTr("步骤")
                                    font: stepField.font
                                    color: TL.textSecondary
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Symbols.glyph("minus.circle.fill")
                                font.family: Symbols.fontFamily
                                font.pixelSize: 16
                                color: TL.fade(TL.textSecondary, 0.45)
                                TLClickArea {
                                    objectName: "stepRemoveArea"
                                    anchors.fill: parent
                                    onActivated: detail.removeStep(step.modelData.id)
                                }
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: 22
                        TextInput {
                            id: stepDraft
                            objectName: "stepDraft"
                            anchors.left: parent.left
                            anchors.right: addStep.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 13
                            color: TL.textPrimary
                            clip: true
                            selectByMouse: true
                            activeFocusOnTab: true
                            onAccepted: {
                                if (detail.addStep(text)) {
                                    text = ""
                                    forceActiveFocus()
                                }
                            }
                            Text {
                                visible: stepDraft.text.length === 0
                                text: qsTr("添加步骤")
                                font: stepDraft.font
                                color: TL.textSecondary
                            }
                        }
                        Text {
                            id: addStep
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("添加")
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: TL.lagoon
                            TLClickArea {
                                objectName: "addStepArea"
                                anchors.fill: parent
                                anchors.margins: -4
                                onActivated: {
                                    if (detail.addStep(stepDraft.text)) {
                                        stepDraft.text = ""
                                        stepDraft.forceActiveFocus()
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Actions
            Item {
                width: parent.width
                height: saveButton.height
                Text {
                    objectName: "detailDelete"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("删除")
                    font.pixelSize: 13
                    color: Qt.rgba(0.85, 0.25, 0.22, 1)
                    TLClickArea {
                        objectName: "detailDeleteArea"
                        anchors.fill: parent
                        anchors.margins: -6
                        onActivated: {
                            detail.deleteTodo()
                            panel.dismiss()
                        }
                    }
                }
                Rectangle {
                    id: saveButton
                    objectName: "detailSave"
                    anchors.right: parent.right
                    width: saveText.implicitWidth + 36
                    height: saveText.implicitHeight + 18
                    radius: height / 2
                    color: detail.canSave ? TL.lagoon : TL.fade(TL.lagoon, 0.4)
                    Text {
                        id: saveText
                        anchors.centerIn: parent
                        text: qsTr("保存")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    TLClickArea {
                        objectName: "detailSaveArea"
                        anchors.fill: parent
                        enabled: detail.canSave
                        onActivated: detail.save()
                    }
                }
            }
        }
    }

    component CardHeading: Text {
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: TL.textPrimary
    }
}
