import QtQuick
import Corvane
import "SettingsOptions.js" as Options

// The island's shape, animation, interaction, front-application link, haptics,
// look and screens: sections of the general settings page. Each control writes
// its setting and nothing else; the island follows the store by itself.
Column {
    id: sections
    required property AppSettings settings
    spacing: 18

    SettingsSectionTitle { text: "外形调整" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            SettingsSliderRow {
                objectName: "islandWidthOffsetRow"
                title: "灵动岛水平位置"
                subtitle: "调整灵动岛在水平方向上的显示位置"
                from: -40
                to: 40
                format: "%+.0f"
                value: sections.settings.islandWidthOffset
                onMoved: v => sections.settings.islandWidthOffset = v
            }
            SettingsSliderRow {
                objectName: "islandHeightOffsetRow"
                title: "灵动岛垂直位置"
                subtitle: "调整灵动岛在垂直方向上的显示位置"
                from: -40
                to: 40
                format: "%+.0f"
                value: sections.settings.islandHeightOffset
                onMoved: v => sections.settings.islandHeightOffset = v
            }
        }
    }

    SettingsSectionTitle { text: "动画设置" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            SettingsPickerRow {
                objectName: "expandSpeedRow"
                title: "展开 / 收缩速度"
                subtitle: "控制灵动岛展开与收起时的整体节奏"
                options: Options.expandSpeed
                value: sections.settings.expandSpeed
                onPicked: v => sections.settings.expandSpeed = v
            }
            SettingsDivider {}
            SettingsPickerRow {
                objectName: "bounceLevelRow"
                title: "弹动幅度"
                subtitle: "控制灵动岛动画结束时的回弹强弱"
                options: Options.bounceLevel
                value: sections.settings.bounceLevel
                onPicked: v => sections.settings.bounceLevel = v
            }
        }
    }

    SettingsSectionTitle { text: "交互行为" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            SettingsPickerRow {
                objectName: "expandModeRow"
                title: "灵动岛展开模式"
                subtitle: "选择通过点击或鼠标悬浮来展开灵动岛"
                options: Options.expandMode
                value: sections.settings.expandMode
                onPicked: v => sections.settings.expandMode = v
            }
            SettingsDivider {}
            SettingsSliderRow {
                objectName: "hoverDelayRow"
                title: "悬停触发延迟"
                subtitle: "设置鼠标停留多久后才会自动展开"
                from: 0.05
                to: 2.0
                format: "%.2fs"
                value: sections.settings.hoverDelay
                onMoved: v => sections.settings.hoverDelay = v
            }
            SettingsDivider {}
            SettingsPickerRow {
                objectName: "guideModeRow"
                title: "教学引导提示"
                subtitle: "仅在主页预览区显示操作提示，不再占用屏幕顶部的灵动岛"
                options: Options.guideMode
                value: sections.settings.guideMode
                onPicked: v => sections.settings.guideMode = v
            }
            SettingsDivider {}
            TLToggleRow {
                objectName: "showPinButtonRow"
                width: parent.width
                title: "显示固定展开按钮"
                subtitle: "控制灵动岛右上角加锁和解锁按钮是否显示"
                isOn: sections.settings.showPinButton
                onToggled: on => sections.settings.showPinButton = on
            }
        }
    }

    SettingsSectionTitle { text: "实时交互" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            TLToggleRow {
                objectName: "frontAppLinkRow"
                width: parent.width
                title: "前台应用联动"
                subtitle: "在紧凑态左侧显示应用图标，并同步当前前台应用信息"
                isOn: sections.settings.frontAppLink
                onToggled: on => sections.settings.frontAppLink = on
            }
            SettingsDivider {}
            SettingsPickerRow {
                objectName: "frontAppInfoModeRow"
                title: "联动显示信息（右侧）"
                subtitle: "选择前台应用联动时右侧显示应用名还是占用内存"
                options: Options.frontAppInfoMode
                value: sections.settings.frontAppInfoMode
                onPicked: v => sections.settings.frontAppInfoMode = v
            }
            SettingsDivider {}
            SettingsSliderRow {
                objectName: "dwellSecondsRow"
                title: "常驻时间"
                subtitle: "前台应用联动后停留多久再自动回退"
                from: 0.5
                to: 5.0
                format: "%.1fs"
                value: sections.settings.dwellSeconds
                onMoved: v => sections.settings.dwellSeconds = v
            }
        }
    }

    SettingsSectionTitle { text: "触控板反馈" }
    TLCard {
        width: parent.width
        SettingsPickerRow {
            objectName: "hapticModeRow"
            width: parent.width
            verticalPadding: 4
            title: "震动反馈"
            subtitle: "在交互时通过触控板提供操作反馈"
            options: Options.hapticMode
            value: sections.settings.hapticMode
            onPicked: v => sections.settings.hapticMode = v
        }
    }

    SettingsSectionTitle { text: "灵动岛外观" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            SettingsPickerRow {
                objectName: "backgroundStyleRow"
                title: "背景样式"
                subtitle: "切换灵动岛使用纯色或毛玻璃外观"
                options: Options.backgroundStyle
                value: sections.settings.backgroundStyle
                onPicked: v => sections.settings.backgroundStyle = v
            }
            SettingsDivider {}
            TLToggleRow {
                objectName: "hideOnFullscreenRow"
                width: parent.width
                title: "全屏时隐藏"
                subtitle: "进入全屏模式后自动隐藏，减少画面遮挡"
                isOn: sections.settings.hideOnFullscreen
                onToggled: on => sections.settings.hideOnFullscreen = on
            }
        }
    }

    SettingsSectionTitle { text: "多屏显示" }
    TLCard {
        width: parent.width
        SettingsPickerRow {
            objectName: "multiDisplayStrategyRow"
            width: parent.width
            verticalPadding: 4
            title: "灵动岛显示策略"
            subtitle: "选择灵动岛在哪些屏幕上显示"
            options: Options.multiDisplayStrategy
            value: sections.settings.multiDisplayStrategy
            onPicked: v => sections.settings.multiDisplayStrategy = v
        }
    }
}
