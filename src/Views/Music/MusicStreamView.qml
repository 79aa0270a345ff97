pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvane

// The music page ("dodu"): where the music data comes from, an optional intro
// video, the switches for what the island and the lyric windows show, the
// visualizer style, the listen mode and each player's access. Every control reads
// and writes one setting of the shared store; the island, the visualizer, the
// lyric windows and the now-playing store follow the settings by themselves.
Item {
    id: musicPage
    objectName: "musicPage"
    required property AppState appState
    required property AppSettings appSettings
    readonly property AppSettings s: appSettings

    MusicStreamPageModel { id: pageModel }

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
                settings: musicPage.s
                title: qsTr("dodu")
                subtitle: qsTr("让音乐歌词在灵动岛轻轻流动，也能按需管理应用访问设置。")
            }

            Loader {
                objectName: "introVideo"
                active: pageModel.hasIntroVideo
                visible: active
                width: parent.width
                height: active ? 180 : 0
                // By its address: the clip's player brings Qt Multimedia and the sound
                // system's libraries, which a page without the clip does not need.
                Component.onCompleted: setSource(Qt.resolvedUrl("MusicIntroVideo.qml"), {
                    source: Qt.binding(() => pageModel.introVideoUrl)
                })
            }

            Section {
                caption: qsTr("支持应用")
                footnote: qsTr("播放器与浏览器的播放状态都经系统媒体接口（MPRIS）读取。歌词：QQ/网易播放时优先官方接口，Spotify 等走 LRCLIB 并按歌名/艺人/时长匹配。")
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: [
                            {symbol: "music.note", tint: "#ff2d55", name: qsTr("其他播放器")},
                            {symbol: "music.quarternote.3", tint: Qt.rgba(0.12, 0.72, 0.55, 1), name: qsTr("QQ音乐")},
                            {symbol: "headphones", tint: Qt.rgba(0.9, 0.22, 0.25, 1), name: qsTr("网易云")},
                            {symbol: "music.note.list", tint: "#34c759", name: "Spotify"},
                            {symbol: "safari", tint: "#007aff", name: "Firefox"},
                            {symbol: "globe", tint: "#ff9500", name: "Chrome"}
                        ]
                        delegate: Item {
                            id: tile
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 64 + 8 + name.implicitHeight
                            Rectangle {
                                width: parent.width
                                height: 64
                                radius: 12
                                color: Qt.rgba(0.96, 0.96, 0.96, 1)
                                Text {
                                    anchors.centerIn: parent
                                    text: Symbols.glyph(tile.modelData.symbol)
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 24
                                    color: tile.modelData.tint
                                }
                            }
                            Text {
                                id: name
                                y: 72
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: tile.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: TL.textPrimary
                            }
                        }
                    }
                }
            }

            Section {
                caption: qsTr("显示内容")
                footnote: qsTr("听歌模式会一键打开dodu、岛内歌词与桌面 KTV；解锁位置后可拖拽面板，影院模式适合专注听歌。")
                Toggle {
                    setting: "musicPriority"
                    title: qsTr("音乐优先显示")
                    subtitle: qsTr("打开后，音乐来源会优先于浏览器访问状态显示；浏览器仅作为访问状态来源使用")
                    first: true
                }
                Toggle {
                    setting: "showSongTitle"
                    title: qsTr("显示歌名")
                    subtitle: qsTr("在紧凑模式下显示当前歌曲名称")
                }
                Toggle {
                    setting: "showLyrics"
                    title: qsTr("显示歌词")
                    subtitle: qsTr("在紧凑模式与展开音乐卡片中显示当前歌词")
                }
                Toggle {
                    setting: "islandMusicVisualizer"
                    title: qsTr("音乐可视化背景")
                    subtitle: qsTr("播放时按节奏驱动频谱/波形等效果，并使用专辑色氛围光")
                }
                Column {
                    objectName: "styleBlock"
                    visible: musicPage.s.islandMusicVisualizer
                    width: parent.width
                    SettingsDivider {}
                    Column {
                        x: 4
                        width: parent.width - 8
                        spacing: 10
                        topPadding: 8
                        bottomPadding: 6
                        Text {
                            text: qsTr("可视化样式")
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: TL.textPrimary
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: qsTr("跟播放进度锁定节拍；暂停会冻结，切歌会换一套律动。")
                            font.pixelSize: 11
                            color: TL.textSecondary
                        }
                        GridLayout {
                            width: parent.width
                            columns: 2
                            columnSpacing: 10
                            rowSpacing: 10
                            Repeater {
                                model: pageModel.visualizerStyles
                                delegate: MusicVisualizerStylePreviewCard {
                                    required property var modelData
                                    objectName: "style_" + modelData.id
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 10
                                    Layout.preferredWidth: 1
                                    style: modelData.id
                                    title: modelData.title
                                    subtitle: modelData.subtitle
                                    selected: musicPage.s.islandVisualizerStyle === modelData.id
                                    onClicked: musicPage.s.islandVisualizerStyle = modelData.id
                                }
                            }
                        }
                    }
                }
                Toggle {
                    setting: "islandArtworkBackdrop"
                    title: qsTr("专辑封面氛围")
                    subtitle: qsTr("有封面时在灵动岛可视化背景做高斯模糊铺底，并显示清晰封面缩略图")
                }
                Toggle {
                    setting: "lyricsDanmaku"
                    title: qsTr("KTV 桌面歌词")
                    subtitle: qsTr("桌面多行跟唱面板：当前句高亮 + 邻句预览（需开启dodu并正在播放）")
                }
                Column {
                    objectName: "lyricWindowGroup"
                    visible: musicPage.s.lyricsDanmaku
                    width: parent.width
                    Toggle {
                        setting: "lyricsArtworkBackdrop"
                        title: qsTr("歌词面板封面氛围")
                        subtitle: qsTr("KTV / 影院歌词背景使用模糊专辑封面，提升沉浸感")
                    }
                    Toggle {
                        setting: "lyricsShowTranslation"
                        title: qsTr("显示译词")
                        subtitle: qsTr("有官方译词时与原文双语并排（QQ / 网易云）")
                    }
                    Toggle {
                        setting: "lyricsPanePositionLocked"
                        title: qsTr("锁定面板位置")
                        subtitle: qsTr("锁定后鼠标穿透；关闭后可拖拽 KTV 面板并记住位置")
                    }
                    Column {
                        objectName: "resetOriginRow"
                        visible: musicPage.s.lyricsPaneHasCustomOrigin
                        width: parent.width
                        SettingsDivider {}
                        RowLayout {
                            x: 4
                            width: parent.width - 8
                            height: implicitHeight + 16
                            Text {
                                text: qsTr("已记住自定义位置")
                                font.pixelSize: 13
                                color: TL.textSecondary
                            }
                            Item { Layout.fillWidth: true }
                            TLSecondaryButton {
                                objectName: "resetOrigin"
                                title: qsTr("重置位置")
                                onClicked: musicPage.s.resetLyricsPaneOrigin()
                            }
                        }
                    }
                    Toggle {
                        setting: "lyricsCinemaMode"
                        title: qsTr("全屏影院模式")
                        subtitle: qsTr("暗色全屏大歌词跟唱；Esc 或双击退出")
                    }
                }
                SettingsDivider {}
                RowLayout {
                    id: listenRow
                    objectName: "listenModeRow"
                    x: 4
                    width: parent.width - 8
                    height: implicitHeight + 16
                    spacing: 12
                    // Re-read whenever one of the settings it depends on changes.
                    readonly property bool listenModeOn: musicPage.s.enabledModules.indexOf("musicStream") >= 0 // qmllint disable
                        && musicPage.s.showLyrics && musicPage.s.lyricsDanmaku
                    Column {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            text: qsTr("听歌模式")
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: TL.textPrimary
                        }
                        Text {
                            objectName: "listenModeStatus"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: listenRow.listenModeOn ? qsTr("已开启：dodu + 岛内歌词 + KTV 桌面歌词")
                                                             : qsTr("一键开启dodu、岛内歌词与桌面 KTV 跟唱")
                            font.pixelSize: 12
                            color: TL.textSecondary
                        }
                    }
                    Item { Layout.minimumWidth: 8 }
                    TLSecondaryButton {
                        objectName: "listenModeOff"
                        visible: listenRow.listenModeOn
                        title: qsTr("关闭桌面歌词")
                        onClicked: musicPage.s.disableListenModeDesktop()
                    }
                    TLPrimaryButton {
                        objectName: "listenModeOn"
                        visible: !listenRow.listenModeOn
                        compact: true
                        title: qsTr("一键开启")
                        onClicked: musicPage.s.enableListenMode()
                    }
                }
            }

            Section {
                objectName: "accessSection"
                caption: qsTr("应用访问")
                footnote: qsTr("按需开启dodu可访问的应用来源：QQ音乐与网易云音乐默认开启，Spotify 与 Google Chrome 默认关闭；关闭的音乐应用不会被读取。")
                // The Music app, Safari and Mail have no counterpart on this desktop: their
                // settings stay stored but are not offered.
                Toggle { setting: "accessSpotify"; title: "Spotify"; subtitle: qsTr("允许读取 Spotify 的播放状态与歌曲信息"); first: true }
                Toggle { setting: "accessQQMusic"; title: qsTr("QQ音乐"); subtitle: qsTr("允许读取 QQ音乐 的系统正在播放状态；歌词优先官方接口") }
                Toggle { setting: "accessNetEase"; title: qsTr("网易云音乐"); subtitle: qsTr("允许读取网易云的系统正在播放状态；歌词优先官方接口") }
                Toggle { setting: "accessChrome"; title: "Google Chrome"; subtitle: qsTr("允许读取 Google Chrome 的网页访问状态") }
            }
        }
    }

    // A section: its title, a card holding the rows, and a footnote.
    component Section: Column {
        id: section
        property string caption
        property string footnote
        default property alias rows: rowsColumn.data
        width: column.width
        spacing: 10
        Text {
            text: section.caption
            font.pixelSize: 13
            font.weight: Font.Medium
            color: TL.textSecondary
        }
        TLCard {
            width: parent.width
            height: rowsColumn.implicitHeight + 2 * padding
            Column {
                id: rowsColumn
                width: section.width - 36
            }
        }
        Text {
            objectName: section.objectName.length > 0 ? section.objectName + "Footnote" : ""
            width: parent.width
            wrapMode: Text.Wrap
            text: section.footnote
            font.pixelSize: 11
            color: TL.textSecondary
        }
    }

    // A switch row bound to the setting of that name, with a divider before it
    // unless it opens its card.
    component Toggle: Column {
        id: toggle
        property string setting
        property string title
        property string subtitle
        property bool first: false
        width: parent ? parent.width : 0
        SettingsDivider { visible: !toggle.first }
        TLToggleRow {
            objectName: toggle.setting
            width: parent.width
            title: toggle.title
            subtitle: toggle.subtitle
            isOn: musicPage.s[toggle.setting] // qmllint disable
            onToggled: (on) => { musicPage.s[toggle.setting] = on } // qmllint disable
        }
    }
}
