pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The form for one new todo: title, priority, day and schedule, with a live
// preview. Each opening starts from a blank form on the page's day for adding,
// the keyboard in the title. Tab reaches every control; Escape closes the
// sheet as 取消 does.
PageSheet {
    id: sheet
    required property TodoPageModel page
    signal closed

    sheetWidth: 480

    Keys.onEscapePressed: sheet.closed()

    property string title: ""
    property bool important: false
    property string schedule: "none"
    property int hour: 9
    property int minute: 0
    property string dayKey: ""
    readonly property bool canAdd: title.trim().length > 0
    readonly property var scheduleTitles: ({none: qsTr("不安排"), allDay: qsTr("全天"), timed: qsTr("具体时间")})

    onShownChanged: {
        if (!shown)
            return
        title = ""
        important = false
        schedule = "none"
        hour = 9
        minute = 0
        dayKey = page.defaultDayKeyForAdd()
        titleField.forceActiveFocus()
    }

    // Tighter than the form's usual 18 between sections, so that the whole
    // form fits the main window at its smallest.
    Column {
        width: 480 - 48
        spacing: 10

        Column {
            spacing: 4
            Text {
                text: qsTr("添加任务")
                font.pixelSize: 18
                font.weight: Font.Bold
                color: TL.textPrimary
            }
            Text {
                text: qsTr("先写好标题、重要程度和排期，再把它加入任务列表。")
                font.pixelSize: 12
                color: TL.textSecondary
            }
        }

        // Preview
        Rectangle {
            width: parent.width
            height: preview.implicitHeight + 32
            radius: 14
            color: "white"
            Column {
                id: preview
                x: 16
                y: 16
                width: parent.width - 32 - previewSide.width - 8
                spacing: 6
                Text {
                    objectName: "addPreviewTitle"
                    width: parent.width
                    text: sheet.title.length > 0 ? sheet.title : qsTr("新任务")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: TL.textPrimary
                }
                Text {
                    text: qsTr("保存后会直接出现在任务列表里，之后也能再补排期。")
                    font.pixelSize: 11
                    color: TL.textSecondary
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: [qsTr("待加入列表"), sheet.important ? qsTr("重要") : qsTr("普通"),
                            sheet.schedule === "none" ? qsTr("暂不安排") : sheet.scheduleTitles[sheet.schedule]]
                        delegate: Rectangle {
                            id: previewChip
                            required property string modelData
                            width: chipText.implicitWidth + 16
                            height: chipText.implicitHeight + 8
                            radius: height / 2
                            color: TL.accentSoft
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: previewChip.modelData
                                font.pixelSize: 10
                                font.weight: Font.Medium
                                color: TL.accent
                            }
                        }
                    }
                }
            }
            Column {
                id: previewSide
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    anchors.right: parent.right
                    text: sheet.important ? qsTr("重要") : qsTr("普通")
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textSecondary
                }
                Text {
                    anchors.right: parent.right
                    text: sheet.schedule === "none" ? qsTr("未排期") : sheet.scheduleTitles[sheet.schedule]
                    font.pixelSize: 11
                    color: TL.textSecondary
                }
            }
        }

        Section {
            heading: qsTr("任务名称")
            hint: qsTr("写个你一眼就知道要做什么的名字")
            Rectangle {
                width: parent.width
                height: titleField.implicitHeight + 24
                radius: 10
                color: Qt.rgba(0.96, 0.96, 0.96, 1)
                TextInput {
                    id: titleField
                    objectName: "addTitleField"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: sheet.title
                    onTextEdited: sheet.title = text
                    activeFocusOnTab: true
                    font.pixelSize: 13
                    color: TL.textPrimary
                    clip: true
                    selectByMouse: true
                    Text {
                        visible: titleField.text.length === 0
                        text: qsTr("输入任务名称")
                        font: titleField.font
                        color: TL.textSecondary
                    }
                }
            }
        }

        Section {
            heading: qsTr("重要程度")
            hint: qsTr("只标记它是否重要，时间先后会由日期安排决定")
            Row {
                width: parent.width
                spacing: 10
                Repeater {
                    model: [{important: true, title: qsTr("重要")}, {important: false, title: qsTr("普通")}]
                    delegate: Rectangle {
                        id: priorityButton
                        required property var modelData
                        readonly property bool selected: sheet.important === modelData.important
                        objectName: modelData.important ? "addImportant" : "addNormal"
                        width: (parent.width - 10) / 2
                        height: 40
                        radius: 10
                        color: selected ? "white" : Qt.rgba(0.94, 0.94, 0.94, 1)
                        border.width: selected ? 1 : 0
                        border.color: TL.fade(TL.accent, 0.35)
                        Row {
                            anchors.centerIn: parent
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                height: 14
                                radius: 7
                                color: "transparent"
                                border.width: 1.5
                                border.color: priorityButton.selected ? TL.accent : Qt.rgba(0.5, 0.5, 0.5, 0.4)
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 4
                                    radius: width / 2
                                    color: priorityButton.selected ? TL.accent : "transparent"
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: priorityButton.modelData.title
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: TL.textPrimary
                            }
                        }
                        TLClickArea {
                            anchors.fill: parent
                            focusRadius: 13
                            onActivated: sheet.important = priorityButton.modelData.important
                        }
                    }
                }
            }
        }

        Section {
            heading: qsTr("日期")
            TodoDayField {
                objectName: "addDay"
                page: sheet.page
                dayKey: sheet.dayKey
                onPicked: key => sheet.dayKey = key
            }
        }

        Section {
            heading: qsTr("排期")
            hint: qsTr("在不安排、全天和具体时间之间切换，避免日期语义丢失")
            Row {
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["none", "allDay", "timed"]
                    delegate: Rectangle {
                        id: scheduleButton
                        required property string modelData
                        readonly property bool selected: sheet.schedule === modelData
                        objectName: "addSchedule_" + modelData
                        width: (parent.width - 16) / 3
                        height: scheduleText.implicitHeight + 20
                        radius: 10
                        color: selected ? TL.accentSoft : Qt.rgba(0.94, 0.94, 0.94, 1)
                        Text {
                            id: scheduleText
                            anchors.centerIn: parent
                            text: sheet.scheduleTitles[scheduleButton.modelData]
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: scheduleButton.selected ? TL.accent : TL.textPrimary
                        }
                        TLClickArea {
                            anchors.fill: parent
                            focusRadius: 13
                            onActivated: sheet.schedule = scheduleButton.modelData
                        }
                    }
                }
            }
            Row {
                visible: sheet.schedule === "timed"
                spacing: 12
                PageStepper {
                    label: qsTr("时 ") + sheet.hour
                    value: sheet.hour
                    from: 0
                    to: 23
                    onStepped: value => sheet.hour = value
                }
                PageStepper {
                    label: qsTr("分 ") + sheet.minute
                    value: sheet.minute
                    from: 0
                    to: 59
                    step: 5
                    onStepped: value => sheet.minute = value
                }
            }
        }

        Item {
            width: parent.width
            height: addButton.height
            Rectangle {
                objectName: "addCancel"
                width: cancelText.implicitWidth + 40
                height: cancelText.implicitHeight + 20
                radius: height / 2
                color: "white"
                Text {
                    id: cancelText
                    anchors.centerIn: parent
                    text: qsTr("取消")
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textPrimary
                }
                TLClickArea {
                    objectName: "addCancelArea"
                    anchors.fill: parent
                    onActivated: sheet.closed()
                }
            }
            Rectangle {
                id: addButton
                objectName: "addConfirm"
                anchors.right: parent.right
                width: addText.implicitWidth + 44
                height: addText.implicitHeight + 20
                radius: height / 2
                color: sheet.canAdd ? TL.accent : TL.fade(TL.accent, 0.4)
                Text {
                    id: addText
                    anchors.centerIn: parent
                    text: qsTr("添加任务")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                TLClickArea {
                    objectName: "addConfirmArea"
                    anchors.fill: parent
                    enabled: sheet.canAdd
                    onActivated: {
                        sheet.page.addTask(sheet.title, sheet.dayKey, sheet.important, sheet.schedule, sheet.hour,
                                           sheet.minute)
                        sheet.closed()
                    }
                }
            }
        }
    }

    component Section: Rectangle {
        id: section
        property string heading
        property string hint
        default property alias body: sectionBody.data
        width: 480 - 48
        height: sectionColumn.implicitHeight + 28
        radius: 14
        color: "white"
        Column {
            id: sectionColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            Text {
                text: section.heading
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: TL.textPrimary
            }
            Text {
                visible: section.hint.length > 0
                text: section.hint
                font.pixelSize: 11
                color: TL.textSecondary
            }
            Column {
                id: sectionBody
                width: parent.width
                spacing: 8
            }
        }
    }
}
