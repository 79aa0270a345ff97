import QtQuick
import Corvane
import "SettingsOptions.js" as Options

// The last sections of the general settings page: the AI keys, the AI pane,
// the desktop lyric panel's side, and the help and legal links.
Column {
    id: sections
    required property AppState appState
    required property AppSettings settings
    spacing: 18

    // Brings its own title and layout; not in a card.
    AIProviderKeysSettingsSection {
        width: parent.width
        engine: sections.appState.aiChat
        visible: sections.appState.aiChat !== null
    }

    SettingsSectionTitle { text: "AI 弹幕窗口" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            TLToggleRow {
                objectName: "aiPaneEnabledRow"
                width: parent.width
                title: "AI 弹幕窗口功能"
                subtitle: "控制 AI 弹幕窗口及其相关快捷能力是否启用"
                isOn: sections.settings.aiPaneEnabled
                onToggled: on => sections.settings.aiPaneEnabled = on
            }
            SettingsDivider {}
            SettingsPickerRow {
                objectName: "aiPaneSideRow"
                title: "默认打开位置"
                subtitle: "设置 AI 弹幕窗口默认从哪一侧出现"
                options: Options.paneSide
                value: sections.settings.aiPaneSide
                onPicked: v => sections.settings.aiPaneSide = v
            }
        }
    }

    SettingsSectionTitle { text: "KTV 桌面歌词" }
    TLCard {
        width: parent.width
        SettingsPickerRow {
            objectName: "lyricsPaneSideRow"
            width: parent.width
            verticalPadding: 4
            title: "默认打开位置"
            subtitle: "设置 KTV 桌面歌词面板默认从哪一侧出现"
            options: Options.paneSide
            value: sections.settings.lyricsPaneSide
            onPicked: v => sections.settings.lyricsPaneSide = v
        }
    }

    SettingsSectionTitle { text: "帮助与法律" }
    TLCard {
        width: parent.width
        Column {
            width: parent.width
            HelpLinkRow {
                objectName: "helpHome"
                title: "官网首页"
                subtitle: "产品介绍与最新动态"
                onActivated: BrandLinks.openHome()
            }
            SettingsDivider {}
            HelpLinkRow {
                objectName: "helpDownload"
                title: "下载与版本"
                subtitle: "获取安装包与历史版本"
                onActivated: BrandLinks.openDownload()
            }
            SettingsDivider {}
            HelpLinkRow {
                objectName: "helpUpdate"
                title: "检查更新"
                subtitle: "通过官网更新订阅源（appcast）检查应用更新"
                onActivated: AutoUpdateService.checkForUpdates()
            }
            SettingsDivider {}
            HelpLinkRow {
                objectName: "helpSupport"
                title: "帮助支持"
                subtitle: "官网技术支持页 · 常见问题与联系"
                onActivated: BrandLinks.openSupport()
            }
            SettingsDivider {}
            HelpLinkRow {
                objectName: "helpPrivacy"
                title: "隐私政策"
                subtitle: "官网隐私政策"
                onActivated: BrandLinks.openPrivacy()
            }
            SettingsDivider {}
            HelpLinkRow {
                objectName: "helpTerms"
                title: "使用条款"
                subtitle: "软件许可与使用条款"
                onActivated: BrandLinks.openTerms()
            }
        }
    }

    // A link row: the whole row, the blank between text and arrow included, is the button.
    component HelpLinkRow: Item {
        id: link
        property string title
        property string subtitle
        signal activated
        width: parent ? parent.width : implicitWidth
        implicitHeight: linkTexts.implicitHeight + 20
        SettingText {
            id: linkTexts
            anchors.left: parent.left
            anchors.right: arrow.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            title: link.title
            subtitle: link.subtitle
        }
        Text {
            id: arrow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph("arrow.up.right")
            font.family: Symbols.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: TL.accent
        }
        TLClickArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            focusRadius: 8
            onActivated: link.activated()
        }
    }
}
