pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// Linking the todos with the user's reminder lists and calendars: status,
// access, targets, the rule for events of completed todos and the one button
// that runs a sync pass. Tab reaches each of them in turn, scrolling it into
// view; Escape closes the sheet.
PageSheet {
    id: sheet
    required property AppState appState
    signal closed

    sheetWidth: 520
    sheetHeight: Math.min(640, sheet.height - 24)
    padding: 0
    sheetColor: Qt.rgba(0.96, 0.96, 0.96, 1)

    TodoSyncSheetModel {
        id: syncModel
        appState: sheet.appState
    }
    onShownChanged: {
        if (shown) {
            syncModel.appear()
            sheet.forceActiveFocus()
        } else {
            syncModel.disappear()
        }
    }
    // Escape and a click on the dimmed page close the sheet, as 完成 does.
    Keys.onEscapePressed: sheet.closed()
    onOutsideClicked: sheet.closed()

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: column
            x: 24
            y: 24
            width: scroll.width - 48
            spacing: 18

            Column {
                width: parent.width
                spacing: 4
                Text { text: qsTr("同步设置"); font.pixelSize: 18; font.weight: Font.Bold; color: TL.textPrimary }
                Hint {
                    text: qsTr("把任务和系统提醒、日历连起来，也可以在这里查看权限和同步状态。")
                    font.pixelSize: 12
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Heading { text: qsTr("同步状态") }
                Hint { text: qsTr("完整同步只在你点「立即同步」时进行，不会定时运行；在待办里改动或删除已关联的待办时，对应提醒会随即更新。最近一次同步的结果显示在这里。") }
                WhiteCard {
                    Column {
                        width: parent.width
                        spacing: 4
                        Text { text: qsTr("手动同步"); font.pixelSize: 13; font.weight: Font.DemiBold; color: TL.textPrimary }
                        Hint { objectName: "syncStatusLine"; text: syncModel.statusLine; font.pixelSize: 12 }
                        Text {
                            objectName: "syncWriteProblem"
                            visible: text !== ""
                            width: parent.width
                            text: syncModel.writeProblem
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: SystemColors.red
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 10
                Heading { text: qsTr("权限") }
                Hint { text: qsTr("允许访问后，待办才能同步到提醒列表和日历。") }
                PermissionRow {
                    objectName: "remindersPermission"
                    title: qsTr("提醒事项同步")
                    subtitle: qsTr("把待办同步到提醒列表；每次同步时，也会把你在提醒列表里对已关联提醒的完成、改名、日期改动和删除同步到待办。")
                    stateLabel: syncModel.remindersAuthLabel
                    authorized: syncModel.remindersAuthorized
                    onRequest: syncModel.requestRemindersAccess()
                }
                PermissionRow {
                    objectName: "calendarPermission"
                    title: qsTr("日历事件同步")
                    subtitle: qsTr("把有日期的任务添加到日历里。只会添加，不会读回你在日历里对事件的改动。")
                    stateLabel: syncModel.calendarAuthLabel
                    authorized: syncModel.calendarAuthorized
                    onRequest: syncModel.requestCalendarAccess()
                }
                Hint {
                    text: qsTr("如果点了“允许访问”后这里仍未显示“已授权”，请确认你对提醒与日历文件夹有读写权限，再点一次“允许访问”。")
                }
            }

            Column {
                width: parent.width
                spacing: 10
                Heading { text: qsTr("同步目标") }
                Hint { text: qsTr("选择新待办写入哪个提醒列表、有日期的任务写入哪个日历。同步时，所有提醒列表里未关联的未完成提醒都会直接导入为待办（同名同日的待办会与之关联），不会先询问。") }
                Text { text: qsTr("提醒列表"); font.pixelSize: 12; font.weight: Font.Medium; color: TL.textPrimary }
                TargetPicker {
                    objectName: "reminderListPicker"
                    choices: syncModel.reminderLists
                    current: syncModel.reminderListName
                    placeholder: syncModel.remindersAuthorized ? qsTr("暂无列表") : qsTr("尚未选择")
                    onChosen: name => syncModel.chooseReminderList(name)
                }
                Text { text: qsTr("日历目标"); font.pixelSize: 12; font.weight: Font.Medium; color: TL.textPrimary }
                TargetPicker {
                    objectName: "calendarPicker"
                    choices: syncModel.calendars
                    current: syncModel.calendarTargetName
                    placeholder: syncModel.calendarAuthorized ? qsTr("暂无日历") : qsTr("尚未选择")
                    onChosen: name => syncModel.chooseCalendar(name)
                }
            }

            Column {
                width: parent.width
                spacing: 10
                Heading { text: qsTr("完成后事件处理") }
                Hint { text: qsTr("这个规则只影响日历事件，不会改动本地待办本身。") }
                Repeater {
                    model: syncModel.handlings
                    delegate: Rectangle {
                        id: rule
                        required property var modelData
                        objectName: "handling_" + modelData.raw
                        width: column.width
                        height: ruleText.implicitHeight + 28
                        radius: 12
                        color: modelData.selected ? TL.accentSoft : "white"
                        Column {
                            id: ruleText
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 4
                            Text { text: rule.modelData.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: TL.textPrimary }
                            Hint { text: rule.modelData.subtitle }
                        }
                        TLClickArea {
                            anchors.fill: parent
                            onActivated: syncModel.chooseHandling(rule.modelData.raw)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: syncButton.height
                Rectangle {
                    id: syncButton
                    objectName: "syncNow"
                    width: syncText.implicitWidth + 36
                    height: syncText.implicitHeight + 20
                    radius: height / 2
                    color: syncModel.isSyncing ? TL.fade(TL.accent, 0.5) : TL.accent
                    Text {
                        id: syncText
                        anchors.centerIn: parent
                        text: syncModel.isSyncing ? qsTr("同步中…") : qsTr("立即同步")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    TLClickArea {
                        objectName: "syncNowArea"
                        anchors.fill: parent
                        enabled: !syncModel.isSyncing
                        onActivated: syncModel.syncNow()
                    }
                }
                Rectangle {
                    objectName: "syncDone"
                    anchors.right: parent.right
                    width: doneText.implicitWidth + 36
                    height: doneText.implicitHeight + 20
                    radius: height / 2
                    color: "white"
                    Text {
                        id: doneText
                        anchors.centerIn: parent
                        text: qsTr("完成")
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: TL.textPrimary
                    }
                    TLClickArea {
                        objectName: "syncDoneArea"
                        anchors.fill: parent
                        onActivated: sheet.closed()
                    }
                }
            }
        }
    }

    component Heading: Text {
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: TL.textPrimary
    }
    component Hint: Text {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: TL.textSecondary
    }
    component WhiteCard: Rectangle {
        id: card
        default property alias body: cardBody.data
        width: column.width
        height: cardBody.childrenRect.height + 28
        radius: 12
        color: "white"
        Item {
            id: cardBody
            x: 14
            y: 14
            width: parent.width - 28
        }
    }
    component PermissionRow: Rectangle {
        id: permission
        property string title
        property string subtitle
        property string stateLabel
        property bool authorized: false
        signal request
        width: column.width
        height: Math.max(permissionText.implicitHeight, permissionSide.implicitHeight) + 28
        radius: 12
        color: "white"
        Column {
            id: permissionText
            x: 14
            y: 14
            width: parent.width - 28 - permissionSide.width - 12
            spacing: 4
            Text { text: permission.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: TL.textPrimary }
            Hint { text: permission.subtitle }
        }
        Column {
            id: permissionSide
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 14
            spacing: 6
            Text {
                anchors.right: parent.right
                text: permission.stateLabel
                font.pixelSize: 11
                color: permission.authorized ? TL.freeGreen : TL.textSecondary
            }
            Rectangle {
                objectName: "allowAccess"
                visible: !permission.authorized
                anchors.right: parent.right
                width: allowText.implicitWidth + 24
                height: allowText.implicitHeight + 14
                radius: height / 2
                color: TL.accent
                Text {
                    id: allowText
                    anchors.centerIn: parent
                    text: qsTr("允许访问")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "white"
                }
                TLClickArea {
                    anchors.fill: parent
                    onActivated: permission.request()
                }
            }
        }
    }
    component TargetPicker: Item {
        id: picker
        property var choices: []
        property string current
        property string placeholder
        signal chosen(string name)
        width: column.width
        height: 36
        Rectangle {
            visible: picker.choices.length === 0
            anchors.fill: parent
            radius: 10
            color: "white"
            Text {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                text: picker.placeholder
                font.pixelSize: 12
                color: TL.textSecondary
            }
        }
        TLBorderlessMenu {
            id: menu
            visible: picker.choices.length > 0
            title: picker.current
            // qmllint disable unqualified
            Instantiator {
                model: picker.choices
                delegate: Action {
                    required property string modelData
                    text: modelData
                    checkable: true
                    checked: modelData === picker.current
                    onTriggered: picker.chosen(modelData)
                }
                onObjectAdded: (index, object) => menu.menu.insertAction(index, object)
                onObjectRemoved: (index, object) => menu.menu.removeAction(object)
            }
            // qmllint enable unqualified
        }
    }
}
