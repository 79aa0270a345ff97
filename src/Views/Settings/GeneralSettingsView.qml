import QtQuick
import QtQuick.Templates as T
import Corvane
import "SettingsOptions.js" as Options

// The general settings page: a thin editor over AppSettings. Every control shows
// one setting and writes it at once, and only when the value really changes;
// the page keeps nothing of its own. The island's behaviour and look follow in
// IslandSettingsSections.
Item {
    id: page
    required property AppState appState
    required property AppSettings appSettings

    GeneralSettingsHooks {
        settings: page.appSettings
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar
            policy: T.ScrollBar.AlwaysOn
            padding: 3
            implicitWidth: 12
            contentItem: Rectangle {
                implicitWidth: 6
                radius: 3
                color: TL.fade(TL.textSecondary, scrollBar.pressed ? 0.6 : 0.35)
            }
        }

        Column {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 18

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, resetButton.implicitHeight)
                TLSectionHeader {
                    id: header
                    anchors.left: parent.left
                    anchors.right: resetButton.left
                    anchors.rightMargin: 8
                    settings: page.appSettings
                    title: "通用设置"
                    subtitle: "统一管理应用入口、灵动岛开关、外观与交互行为。"
                }
                TLPressable {
                    id: resetButton
                    objectName: "resetButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    pressScale: 1
                    onClicked: page.appSettings.resetGeneralDefaults()
                    Text {
                        text: qsTr("重置")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: TL.accent
                        opacity: resetButton.pressed ? 0.6 : 1
                    }
                }
            }

            // Application entry: font, language, tray icon, launch at login.
            TLCard {
                width: parent.width
                Column {
                    width: parent.width
                    SettingsPickerRow {
                        objectName: "fontRow"
                        title: qsTr("字体选项")
                        subtitle: qsTr("选择主窗口显示时使用的字体风格")
                        spacing: 16
                        verticalPadding: 12
                        segmentsMinimumWidth: 200
                        options: Options.font
                        value: page.appSettings.useSystemFont
                        onPicked: v => page.appSettings.useSystemFont = v
                    }
                    SettingsDivider {}
                    SettingsPickerRow {
                        objectName: "languageRow"
                        title: qsTr("选择语言")
                        subtitle: qsTr("语言设置将在应用重启后生效")
                        spacing: 16
                        verticalPadding: 12
                        segmentsMinimumWidth: 200
                        options: Options.language
                        value: page.appSettings.languageCode
                        onPicked: v => page.appSettings.languageCode = v
                    }
                    SettingsDivider {}
                    TLToggleRow {
                        objectName: "hideMenuBarIconRow"
                        width: parent.width
                        title: "隐藏托盘图标"
                        subtitle: "开启后不会在系统托盘显示应用图标；再次打开应用时会直接显示主窗口"
                        isOn: page.appSettings.hideMenuBarIcon
                        onToggled: on => page.appSettings.hideMenuBarIcon = on
                    }
                    SettingsDivider {}
                    TLToggleRow {
                        objectName: "launchAtLoginRow"
                        width: parent.width
                        title: qsTr("开机启动")
                        subtitle: qsTr("登录桌面后自动启动 ") + "Corvane" + qsTr("，减少手动打开步骤")
                        isOn: page.appSettings.launchAtLogin
                        onToggled: on => page.appSettings.launchAtLogin = on
                    }
                }
            }

            SettingsSectionTitle { text: "快捷键" }
            TLCard {
                width: parent.width
                Column {
                    width: parent.width
                    Item {
                        objectName: "hotKeyRow"
                        width: parent.width
                        height: Math.max(hotKeyTexts.implicitHeight, recorder.implicitHeight) + 16
                        SettingText {
                            id: hotKeyTexts
                            anchors.left: parent.left
                            anchors.right: recorder.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            title: "展开/收起灵动岛"
                            subtitle: "全局快捷键，在任意应用中均可切换灵动岛展开状态"
                        }
                        HotKeyRecorderField {
                            id: recorder
                            objectName: "hotKeyRecorder"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Text {
                        objectName: "hotKeyMessage"
                        visible: recorder.message.length > 0
                        width: parent.width
                        bottomPadding: 6
                        horizontalAlignment: Text.AlignRight
                        text: recorder.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: TL.dangerText
                    }
                }
            }

            SettingsSectionTitle { text: "灵动岛基础" }
            TLCard {
                width: parent.width
                Column {
                    width: parent.width
                    TLToggleRow {
                        objectName: "islandEnabledRow"
                        width: parent.width
                        title: "开启灵动岛"
                        subtitle: "控制灵动岛窗口是否显示，并参与后续交互与通知展示"
                        isOn: page.appSettings.islandEnabled
                        onToggled: on => page.appSettings.islandEnabled = on
                    }
                    SettingsDivider {}
                    TLToggleRow {
                        objectName: "customIconsRow"
                        width: parent.width
                        title: "自选图标显示"
                        subtitle: "开启后在紧凑态显示你挑选的左右图标"
                        isOn: page.appSettings.customIconsEnabled
                        onToggled: on => page.appSettings.customIconsEnabled = on
                    }
                    SettingsDivider {}
                    Item {
                        width: parent.width
                        height: Math.max(testTexts.implicitHeight, testButton.implicitHeight) + 16
                        SettingText {
                            id: testTexts
                            anchors.left: parent.left
                            anchors.right: testButton.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            title: qsTr("试验通知")
                            subtitle: qsTr("手动触发一条测试通知，快速确认通知展示链路是否正常")
                        }
                        TLPressable {
                            id: testButton
                            objectName: "testNoticeButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            onClicked: page.appState.fireTestNotice()
                            TLButtonLabel {
                                title: qsTr("试验通知")
                                pixelSize: 12
                                weight: Font.Normal
                                paddingH: 12
                                paddingV: 6
                                radius: -1
                            }
                        }
                    }
                }
            }

            IslandSettingsSections {
                width: parent.width
                settings: page.appSettings
            }

            AssistantAndHelpSections {
                width: parent.width
                appState: page.appState
                settings: page.appSettings
            }
        }
    }
}
