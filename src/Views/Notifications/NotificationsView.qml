pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvane

// The notices settings page: weather alerts, device alerts and the daily care
// reminders. Every control reads and writes one setting of the shared store,
// which stores it at once; the rules read the store at their next pass. Rows are
// never hidden or disabled while a master switch is off.
Item {
    id: notificationsPage
    objectName: "notificationsPage"
    required property AppState appState
    required property AppSettings appSettings
    readonly property AppSettings s: appSettings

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

            RowLayout {
                width: parent.width
                TLSectionHeader {
                    Layout.fillWidth: true
                    settings: notificationsPage.s
                    title: qsTr("实时通知")
                    subtitle: qsTr("天气和设备状态提醒都可以单独开关，也能按你的需要自由选择。")
                }
                Text {
                    objectName: "resetNotifications"
                    Layout.alignment: Qt.AlignTop
                    text: qsTr("重置")
                    font.pixelSize: 13
                    color: TL.accent
                    TLClickArea {
                        anchors.fill: parent
                        onActivated: notificationsPage.s.resetNotificationDefaults()
                    }
                }
            }

            Section {
                caption: qsTr("天气提醒设置")
                TLToggleRow {
                    objectName: "weatherAlertsEnabled"
                    width: parent.width
                    title: qsTr("天气提醒设置")
                    subtitle: qsTr("当你所在地区出现你关心的天气情况时提醒你")
                    icon: "cloud.sun.fill"
                    isOn: notificationsPage.s.weatherAlertsEnabled
                    onToggled: (on) => notificationsPage.s.weatherAlertsEnabled = on
                }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("查看提醒示例"); icon: "bell" }
                    Item { Layout.fillWidth: true }
                    TLPrimaryButton {
                        objectName: "previewWeather"
                        title: qsTr("预览提醒")
                        onClicked: notificationsPage.appState.previewWeatherNotice()
                    }
                }
                Divider {}
                Row8 {
                    Described { text: qsTr("天气检查频率"); icon: "clock"; description: qsTr("设置多久检查一次天气变化；越频繁越及时，也会更耗电") }
                    Item { Layout.fillWidth: true }
                    ChipGroup {
                        objectName: "weatherCheckMinutes"
                        values: [30, 60, 120]
                        suffix: qsTr(" 分钟")
                        selection: notificationsPage.s.weatherCheckMinutes
                        onPicked: (v) => notificationsPage.s.weatherCheckMinutes = v
                    }
                }
                Divider {}
                Row8 {
                    Described { text: qsTr("天气通知频率"); icon: "bell"; description: qsTr("在这个时间范围内通知过一次后，就先不重复提醒") }
                    Item { Layout.fillWidth: true }
                    ChipGroup {
                        objectName: "weatherNotifyHours"
                        values: [1, 2, 6, 12]
                        suffix: qsTr(" 小时")
                        selection: notificationsPage.s.weatherNotifyHours
                        onPicked: (v) => notificationsPage.s.weatherNotifyHours = v
                    }
                }
                Divider {}
                Column {
                    width: parent.width
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 8
                    Label13 { text: qsTr("恶劣天气提醒"); icon: "cloud.bolt.rain"; medium: true }
                    GridLayout {
                        width: parent.width
                        columns: 2
                        rowSpacing: 8
                        columnSpacing: 8
                        Repeater {
                            model: [
                                {key: "rain", title: qsTr("强降雨 / 积水")},
                                {key: "wind", title: qsTr("大风 / 台风")},
                                {key: "heat", title: qsTr("高温 / 干热")},
                                {key: "cold", title: qsTr("低温 / 雨雪冰冻")},
                                {key: "thunder", title: qsTr("雷电 / 冰雹")},
                                {key: "other", title: qsTr("其他严重天气")}
                            ]
                            delegate: CheckChip {
                                required property var modelData
                                objectName: "severe_" + modelData.key
                                Layout.fillWidth: true
                                Layout.minimumWidth: 10
                                title: modelData.title
                                checked: notificationsPage.s.severeWeatherTypes.indexOf(modelData.key) >= 0
                                onClicked: {
                                    const set = notificationsPage.s.severeWeatherTypes.slice()
                                    const at = set.indexOf(modelData.key)
                                    if (at >= 0)
                                        set.splice(at, 1)
                                    else
                                        set.push(modelData.key)
                                    notificationsPage.s.severeWeatherTypes = set
                                }
                            }
                        }
                    }
                }
                Divider {}
                Column {
                    width: parent.width
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 8
                    Label13 { text: qsTr("降雨提醒时机"); icon: "umbrella"; medium: true }
                    Row {
                        spacing: 8
                        CheckChip {
                            objectName: "rainToday"
                            title: qsTr("今天有雨")
                            checked: notificationsPage.s.rainToday
                            onClicked: notificationsPage.s.rainToday = !checked
                        }
                        CheckChip {
                            objectName: "rainHour"
                            title: qsTr("一小时内可能下雨")
                            checked: notificationsPage.s.rainHour
                            onClicked: notificationsPage.s.rainHour = !checked
                        }
                    }
                    CheckChip {
                        objectName: "rainThreshold"
                        title: qsTr("降雨概率超过阈值")
                        checked: notificationsPage.s.rainThreshold
                        onClicked: notificationsPage.s.rainThreshold = !checked
                    }
                    RowLayout {
                        width: parent.width
                        Label13 { text: qsTr("降雨概率阈值"); icon: "drop" }
                        Item { Layout.fillWidth: true }
                        ChipGroup {
                            objectName: "rainProbability"
                            values: [15, 30, 60, 80]
                            suffix: "%"
                            selection: notificationsPage.s.rainProbability
                            onPicked: (v) => notificationsPage.s.rainProbability = v
                        }
                    }
                }
            }

            WeatherCardShowcaseView {
                objectName: "weatherShowcase"
                width: column.width
            }

            Section {
                caption: qsTr("设备状态提醒")
                SwitchRow { objectName: "deviceAlertsEnabled"; key: "deviceAlertsEnabled"; title: qsTr("设备状态提醒"); subtitle: qsTr("统一管理电池、性能、存储空间和网络提醒"); icon: "desktopcomputer" }
                Divider {}
                SwitchRow { objectName: "lowBatteryAlert"; key: "lowBatteryAlert"; title: qsTr("低电量提醒"); subtitle: qsTr("电量过低且未连接电源时提醒你充电"); icon: "battery.25" }
                Divider {}
                ThresholdRow { objectName: "lowBatteryThreshold"; key: "lowBatteryThreshold"; text: qsTr("低电量提醒阈值"); values: [10, 20, 30, 35, 40]; suffix: "%" }
                Divider {}
                SwitchRow { objectName: "fullChargeAlert"; key: "fullChargeAlert"; title: qsTr("充满前提醒"); subtitle: qsTr("充电快满时提醒你，方便决定是否断开电源"); icon: "bolt.fill" }
                Divider {}
                ThresholdRow { objectName: "fullChargeThreshold"; key: "fullChargeThreshold"; text: qsTr("充满前提醒阈值"); values: [80, 90, 95]; suffix: "%" }
                Divider {}
                SwitchRow { objectName: "highCPUAlert"; key: "highCPUAlert"; title: qsTr("性能占用过高提醒"); subtitle: qsTr("CPU 或内存持续占用较高时提醒你留意"); icon: "cpu" }
                Divider {}
                ThresholdRow { objectName: "highCPUThreshold"; key: "highCPUThreshold"; text: qsTr("高占用提醒阈值"); values: [60, 70, 80, 90, 95]; suffix: "%" }
                Divider {}
                SwitchRow { objectName: "storageAlert"; key: "storageAlert"; title: qsTr("存储空间不足提醒"); subtitle: qsTr("可用空间不足时提醒你及时清理"); icon: "externaldrive" }
                Divider {}
                ThresholdRow { objectName: "storageThresholdGB"; key: "storageThresholdGB"; text: qsTr("存储空间提醒阈值"); values: [10, 20, 30, 50, 100]; suffix: " GB" }
                Divider {}
                SwitchRow { objectName: "networkAlert"; key: "networkAlert"; title: qsTr("网络状态变化提醒"); subtitle: qsTr("断网或重新连上网络时及时告诉你"); icon: "wifi" }
            }

            Section {
                objectName: "careSection"
                caption: qsTr("日常关怀")
                SwitchRow { objectName: "dailyCareEnabled"; key: "dailyCareEnabled"; title: qsTr("日常关怀"); subtitle: qsTr("统一管理喝水提醒、久坐提醒、睡前预提醒和睡觉提醒"); icon: "heart.fill" }
                Divider {}
                SwitchRow { objectName: "waterReminder"; key: "waterReminder"; title: qsTr("喝水提醒"); subtitle: qsTr("按间隔提醒你补水，并记录今天已经喝了多少杯"); icon: "drop.fill" }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("喝水提醒间隔"); icon: "clock"; size: 14 }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        width: badgeText.implicitWidth + 20
                        height: badgeText.implicitHeight + 8
                        radius: height / 2
                        color: Qt.rgba(0.93, 0.93, 0.93, 1)
                        Text {
                            id: badgeText
                            objectName: "waterIntervalBadge"
                            anchors.centerIn: parent
                            text: notificationsPage.s.waterIntervalMinutes + qsTr(" 分钟")
                            font.pixelSize: 13
                            color: TL.textPrimary
                        }
                    }
                    PageStepper {
                        objectName: "waterIntervalMinutes"
                        value: notificationsPage.s.waterIntervalMinutes
                        from: 15; to: 180; step: 15
                        onStepped: (v) => notificationsPage.s.waterIntervalMinutes = v
                    }
                }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("每日喝水目标"); icon: "flag"; size: 14 }
                    Item { Layout.fillWidth: true }
                    PageStepper {
                        objectName: "waterDailyGoal"
                        label: notificationsPage.s.waterDailyGoal + qsTr(" 杯")
                        value: notificationsPage.s.waterDailyGoal
                        from: 1; to: 20; step: 1
                        onStepped: (v) => notificationsPage.s.waterDailyGoal = v
                    }
                }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("今日喝水进度"); icon: "drop"; size: 14 }
                    Item { Layout.fillWidth: true }
                    PlainButton {
                        objectName: "waterMinus"
                        text: "-"
                        onClicked: notificationsPage.s.waterTodayCount = Math.max(notificationsPage.s.waterTodayCount - 1, 0)
                    }
                    Text {
                        objectName: "waterProgress"
                        Layout.minimumWidth: 60
                        horizontalAlignment: Text.AlignHCenter
                        text: notificationsPage.s.waterTodayCount + "/" + notificationsPage.s.waterDailyGoal + qsTr(" 杯")
                        font.pixelSize: 14
                        color: TL.textPrimary
                    }
                    PlainButton {
                        objectName: "waterPlus"
                        text: "+"
                        onClicked: notificationsPage.s.waterTodayCount = Math.min(notificationsPage.s.waterTodayCount + 1, notificationsPage.s.waterDailyGoal)
                    }
                    PlainButton {
                        objectName: "waterReset"
                        text: qsTr("重置")
                        pixelSize: 12
                        color: TL.accent
                        onClicked: notificationsPage.s.waterTodayCount = 0
                    }
                }
                Divider {}
                SwitchRow { objectName: "sitReminder"; key: "sitReminder"; title: qsTr("久坐提醒"); subtitle: qsTr("在设定时段里根据鼠标活动累计久坐时间，到点后提醒你起来活动一下"); icon: "figure.walk" }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("久坐提醒间隔"); icon: "hourglass" }
                    Item { Layout.fillWidth: true }
                    PageStepper {
                        objectName: "sitIntervalMinutes"
                        label: notificationsPage.s.sitIntervalMinutes + qsTr(" 分钟")
                        value: notificationsPage.s.sitIntervalMinutes
                        from: 15; to: 180; step: 15
                        onStepped: (v) => notificationsPage.s.sitIntervalMinutes = v
                    }
                }
                Divider {}
                SwitchRow { objectName: "sleepReminder"; key: "sleepReminder"; title: qsTr("入睡提醒"); subtitle: qsTr("到设定时间提醒你准备休息，与前台应用联动冲突时高优通知优先"); icon: "moon.zzz" }
                Divider {}
                Row8 {
                    Label13 { text: qsTr("入睡时间"); icon: "bed.double" }
                    Item { Layout.fillWidth: true }
                    PageStepper {
                        objectName: "sleepHour"
                        label: notificationsPage.s.sleepHour + qsTr(" 时")
                        value: notificationsPage.s.sleepHour
                        from: 0; to: 23; step: 1
                        onStepped: (v) => notificationsPage.s.sleepHour = v
                    }
                    PageStepper {
                        objectName: "sleepMinute"
                        label: notificationsPage.s.sleepMinute + qsTr(" 分")
                        value: notificationsPage.s.sleepMinute
                        from: 0; to: 59; step: 5
                        onStepped: (v) => notificationsPage.s.sleepMinute = v
                    }
                }
                Divider {}
                Column {
                    width: parent.width
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 6
                    Text { text: qsTr("展示优先级"); font.pixelSize: 13; font.weight: Font.Medium; color: TL.textPrimary }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTr("番茄进行中 > 高优通知（天气/低电量）> 前台应用联动 > 普通提醒 > 音乐/空闲")
                        font.pixelSize: 11
                        color: TL.textSecondary
                    }
                }
            }
        }
    }

    // A section: its caption, then a card whose rows come in order.
    component Section: Column {
        id: section
        property string caption
        default property alias rows: rowColumn.data
        width: column.width
        spacing: 8
        Text { text: section.caption; font.pixelSize: 13; font.weight: Font.Medium; color: TL.textSecondary }
        TLCard {
            width: parent.width
            Column {
                id: rowColumn
                width: section.width - 36
            }
        }
    }
    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: TL.divider
    }
    component Row8: RowLayout {
        width: parent ? parent.width : 0
        height: implicitHeight + 16
        spacing: 8
    }
    component Label13: Row {
        id: label
        property string text
        property string icon
        property bool medium: false
        property int size: 13
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph(label.icon)
            font.family: Symbols.fontFamily
            font.pixelSize: label.size
            color: TL.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            font.pixelSize: label.size
            font.weight: label.medium ? Font.Medium : Font.Normal
            color: TL.textPrimary
        }
    }
    component Described: Column {
        id: described
        property string text
        property string icon
        property string description
        spacing: 2
        Label13 { text: described.text; icon: described.icon; medium: true }
        Text { text: described.description; font.pixelSize: 11; color: TL.textSecondary }
    }
    // The chip group: the chip equal to the setting is selected; a click writes its value.
    component ChipGroup: Row {
        id: group
        property var values: []
        property string suffix
        property int selection
        signal picked(int value)
        spacing: 4
        Repeater {
            model: group.values
            delegate: Rectangle {
                id: chip
                required property int modelData
                readonly property bool selected: group.selection === modelData
                objectName: "chip_" + modelData
                width: chipText.implicitWidth + 16
                height: chipText.implicitHeight + 10
                radius: 6
                color: selected ? TL.accent : Qt.rgba(0.93, 0.93, 0.93, 1)
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.modelData + group.suffix
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: chip.selected ? "white" : TL.textSecondary
                }
                TLClickArea {
                    anchors.fill: parent
                    focusRadius: chip.radius + 3
                    onActivated: group.picked(chip.modelData)
                }
            }
        }
    }
    component CheckChip: Rectangle {
        id: check
        property string title
        property bool checked
        signal clicked
        implicitWidth: checkRow.implicitWidth + 16
        implicitHeight: checkRow.implicitHeight + 16
        radius: 8
        color: Qt.rgba(0.96, 0.96, 0.96, 1)
        Row {
            id: checkRow
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph(check.checked ? "checkmark.square.fill" : "square")
                font.family: Symbols.fontFamily
                font.pixelSize: 14
                color: check.checked ? TL.accent : TL.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: check.title
                font.pixelSize: 12
                color: TL.textPrimary
            }
        }
        TLClickArea {
            anchors.fill: parent
            focusRadius: check.radius + 3
            onActivated: check.clicked()
        }
    }
    // A switch row bound to the Boolean setting named by key.
    component SwitchRow: TLToggleRow {
        property string key
        width: parent ? parent.width : 0
        isOn: notificationsPage.s[key]
        onToggled: (on) => notificationsPage.s[key] = on
    }
    // A label and a chip group bound to the integer setting named by key.
    component ThresholdRow: RowLayout {
        id: threshold
        property string key
        property string text
        property var values
        property string suffix
        width: parent ? parent.width : 0
        height: implicitHeight + 16
        Text { text: threshold.text; font.pixelSize: 13; color: TL.textPrimary }
        Item { Layout.fillWidth: true }
        ChipGroup {
            values: threshold.values
            suffix: threshold.suffix
            selection: notificationsPage.s[threshold.key]
            onPicked: (v) => notificationsPage.s[threshold.key] = v
        }
    }
    component PlainButton: Text {
        id: plain
        property int pixelSize: 14
        signal clicked
        leftPadding: 6
        rightPadding: 6
        font.pixelSize: plain.pixelSize
        color: TL.textPrimary
        TLClickArea {
            anchors.fill: parent
            focusRadius: 6
            onActivated: plain.clicked()
        }
    }
}
