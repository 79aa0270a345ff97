// Bound: the tag and chip delegates read only their own model data.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The about page: the mark, name, version and description, the feature tags, the
// website chips, the link row with its feedback card, and a short changelog. It
// reads no store; everything is fixed text and links. Built afresh on every
// visit, so the feedback card starts closed.
Item {
    id: about
    objectName: "aboutPage"
    required property AppState appState
    required property AppSettings appSettings

    property bool showFeedback: false

    readonly property var tags: ["dodu", "日历天气", "待办番茄", "快捷启动", "临时笔记", "镜子", "照片",
        "文件暂存", "AI 多模型", "实时通知", "自选图标", "快捷指令"]
    readonly property var chips: [
        {title: "官网首页", symbol: "globe", action: "home"},
        {title: "功能介绍", symbol: "square.grid.2x2", action: "features"},
        {title: "下载安装包", symbol: "arrow.down.app", action: "download"},
        {title: "更新日志", symbol: "list.bullet.rectangle", action: "changelog"},
        {title: "帮助支持", symbol: "lifepreserver", action: "support"},
        {title: "检查更新", symbol: "arrow.triangle.2.circlepath", action: "update"}
    ]
    readonly property var changelog: [
        {date: "2026.07.24", summary: "官网上线多语言版本，提供安装包直接下载，并发布软件更新订阅源。"},
        {date: "2026.07.23", summary: "品牌升级为 Corvane；Dazuvori Rozureva 热带光谱视觉与高级动效。"},
        {date: "2026.06.13", summary: "修复前台应用联动与实时通知冲突。"}
    ]

    function runChip(action) {
        switch (action) {
        case "home": BrandLinks.openHome(); break
        case "features": BrandLinks.openFeatures(); break
        case "download": BrandLinks.openDownload(); break
        case "changelog": BrandLinks.openChangelog(); break
        case "support": BrandLinks.openSupport(); break
        case "update": AutoUpdateService.checkForUpdates(); break
        }
    }

    // Grid geometry of a centred adaptive grid: as many columns of at least
    // `minimum` as fit in `width`, sharing the width.
    function columnsFor(width, minimum, spacing) {
        return Math.max(1, Math.floor((width + spacing) / (minimum + spacing)))
    }

    Flickable {
        id: scroller
        objectName: "aboutScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: stack.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: stack
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 20

            Item { width: 1; height: 28 }

            TLStaggeredAppear {
                index: 0
                anchors.horizontalCenter: parent.horizontalCenter
                TLAppIconMark { size: 96; showGlow: true }
            }
            TLStaggeredAppear {
                index: 1
                anchors.horizontalCenter: parent.horizontalCenter
                TLGradientText {
                    objectName: "aboutTitle"
                    text: BrandIdentity.appName
                    font.pixelSize: 32
                    font.bold: true
                }
            }
            TLStaggeredAppear {
                index: 2
                anchors.horizontalCenter: parent.horizontalCenter
                Text {
                    objectName: "aboutVersion"
                    text: "v" + BrandIdentity.marketingVersion
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textSecondary
                }
            }
            TLStaggeredAppear {
                index: 3
                anchors.horizontalCenter: parent.horizontalCenter
                Text {
                    width: Math.min(560, stack.width)
                    text: BrandIdentity.appName + " 是专为 Linux 桌面打造的高端灵动岛效率工具，将屏幕顶部区域变为信息中心：歌词、天气、待办、番茄钟、文件暂存与 AI 协作，一岛尽览。"
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize + 5 + 5
                    color: TL.textSecondary
                }
            }

            // The tags: adaptive columns of at least 130 in at most 520.
            Grid {
                id: tagGrid
                objectName: "tagGrid"
                readonly property real gridWidth: Math.min(520, stack.width)
                readonly property real cellWidth: (gridWidth - (columns - 1) * columnSpacing) / columns
                anchors.horizontalCenter: parent.horizontalCenter
                columns: about.columnsFor(gridWidth, 130, 8)
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: about.tags
                    delegate: Item {
                        id: tag
                        required property string modelData
                        required property int index
                        width: tagGrid.cellWidth
                        height: chip.height
                        TLStaggeredAppear {
                            index: tag.index + 4
                            anchors.horizontalCenter: parent.horizontalCenter
                            Item {
                                id: chip
                                width: tagText.implicitWidth + 24
                                height: tagText.implicitHeight + 14
                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: TL.accentSoft
                                }
                                TLGradientText {
                                    id: tagText
                                    anchors.centerIn: parent
                                    text: tag.modelData
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }

            // The website chips: adaptive columns of at least 140 in at most 520.
            Grid {
                id: chipGrid
                objectName: "chipGrid"
                readonly property real gridWidth: Math.min(520, stack.width)
                readonly property real cellWidth: (gridWidth - (columns - 1) * columnSpacing) / columns
                anchors.horizontalCenter: parent.horizontalCenter
                columns: about.columnsFor(gridWidth, 140, 10)
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: about.chips
                    delegate: TLPressable {
                        id: webChip
                        required property var modelData
                        objectName: "chip-" + modelData.action
                        pressScale: 0.97
                        width: chipGrid.cellWidth
                        height: chipRow.implicitHeight + 20
                        onClicked: about.runChip(webChip.modelData.action)
                        Rectangle {
                            width: webChip.width
                            height: webChip.height
                            radius: 12
                            color: TL.accentSoft
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 8
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Symbols.glyph(webChip.modelData.symbol)
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 14
                                    color: TL.accent
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: webChip.modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: TL.accent
                                }
                            }
                        }
                    }
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("天气数据由 Open-Meteo 提供。")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: TL.textSecondary
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14
                component TextLink: TLPressable {
                    id: textLink
                    property string title
                    pressScale: 0.97
                    Text {
                        text: textLink.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: TL.accent
                    }
                }
                component Separator: Text {
                    text: "|"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textSecondary
                }
                TextLink { objectName: "link-privacy"; title: "隐私政策"; onClicked: BrandLinks.openPrivacy() }
                Separator {}
                TextLink { objectName: "link-terms"; title: "服务条款"; onClicked: BrandLinks.openTerms() }
                Separator {}
                TextLink { objectName: "link-feedback"; title: "问题反馈"; onClicked: about.showFeedback = true }
            }

            // The feedback card, 8 further below the link row, sliding in from the top.
            Item {
                id: feedbackSlot
                objectName: "feedbackCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(480, stack.width)
                visible: about.showFeedback
                height: about.showFeedback ? feedbackCard.height + 8 : 0
                clip: true

                Item {
                    id: feedbackCard
                    objectName: "feedbackCardBody"
                    y: 8
                    width: parent.width
                    height: feedbackColumn.implicitHeight + 32
                    opacity: 0
                    states: State {
                        name: "open"
                        when: about.showFeedback
                        PropertyChanges { feedbackCard.opacity: 1 }
                        PropertyChanges { feedbackShift.y: 0 }
                    }
                    transform: Translate { id: feedbackShift; y: -feedbackCard.height }
                    transitions: Transition {
                        NumberAnimation {
                            properties: "opacity,y"
                            duration: IslandTheme.reduceMotion() ? IslandTheme.fadeQuickMs() : CorvaneMotion.hoverMs
                            easing.type: Easing.OutCubic
                        }
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: TL.card
                    }
                    Column {
                        id: feedbackColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10
                        Text {
                            text: "问题反馈"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: TL.textPrimary
                        }
                        Text {
                            width: parent.width
                            text: "将打开邮件客户端发送至 " + BrandIdentity.feedbackEmail + "。也可先浏览官网帮助页。"
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: TL.textSecondary
                        }
                        Row {
                            spacing: 12
                            TLPrimaryButton {
                                objectName: "sendFeedback"
                                title: "发送反馈邮件"
                                onClicked: BrandLinks.openFeedbackMail("")
                            }
                            TLPressable {
                                objectName: "openSupport"
                                anchors.verticalCenter: parent.verticalCenter
                                pressScale: 0.97
                                onClicked: BrandLinks.openSupport()
                                Text {
                                    text: "打开帮助页"
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: TL.accent
                                }
                            }
                        }
                    }
                }
            }

            // The changelog card.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(520, stack.width)
                height: changelogColumn.implicitHeight + 36
                TLGradientShape {
                    anchors.fill: parent
                    radius: 22
                    fillColors: [TL.card]
                    layer.enabled: TL.shaderEffects
                    layer.effect: TLDropShadow {
                        horizontalOffset: 0
                        verticalOffset: 4
                        radius: 12
                        samples: 25
                        color: Qt.rgba(0, 0, 0, 0.05)
                    }
                }
                Column {
                    id: changelogColumn
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 8
                    Text {
                        text: "更新记录（摘要）"
                        font.pixelSize: 14
                        font.bold: true
                        color: TL.textPrimary
                    }
                    Item {
                        width: parent.width
                        height: openChangelog.height
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "完整版本说明见官网更新日志"
                            font.pixelSize: 11
                            color: TL.textSecondary
                        }
                        TLPressable {
                            id: openChangelog
                            objectName: "openChangelog"
                            anchors.right: parent.right
                            pressScale: 0.97
                            onClicked: BrandLinks.openChangelog()
                            Text {
                                text: "在浏览器打开"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: TL.accent
                            }
                        }
                    }
                    Repeater {
                        model: about.changelog
                        delegate: Row {
                            id: changelogRow
                            required property var modelData
                            width: changelogColumn.width
                            spacing: 10
                            Text {
                                width: 84
                                text: changelogRow.modelData.date
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: TL.accent
                            }
                            Text {
                                width: parent.width - 94
                                text: changelogRow.modelData.summary
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: TL.textSecondary
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 40 }
        }
    }
    TLScrollIndicator {
        flickable: scroller
    }
}
