// Bound: the tile and card delegates read only their own model data.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The home page: a live model of the collapsed island on a decorative card, the
// pickers of its left and right side labels, and the island's modules with their
// switches. It keeps no state: it binds the settings store and AppState, and
// every write shows at once in the real island.
Item {
    id: home
    objectName: "homePage"
    required property AppState appState
    required property AppSettings appSettings

    HomePageModel {
        id: pageModel
        appState: home.appState
        // The labels tick only while someone can see them.
        active: home.visible && home.Window.visibility !== Window.Minimized && home.Window.visibility !== Window.Hidden
    }

    Flickable {
        id: scroller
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
            spacing: 18

            // The preview card.
            Item {
                id: previewCard
                width: parent.width
                height: 168

                Item {
                    anchors.fill: parent
                    // The shadow is cast by the still backdrop alone: a layer over
                    // the aurora would be filtered again on every aurora frame.
                    TLGradientShape {
                        anchors.fill: parent
                        radius: 22
                        fillColors: [TL.sidebarDeep, Qt.rgba(0.1, 0.11, 0.16, 1), TL.fade(TL.tropical, 0.32)]
                        fillStart: Qt.point(0, 1)
                        fillEnd: Qt.point(1, 0)
                        layer.enabled: TL.shaderEffects
                        layer.effect: TLDropShadow {
                            horizontalOffset: 0
                            verticalOffset: 4
                            radius: 12
                            samples: 25
                            cached: true
                            color: Qt.rgba(0, 0, 0, 0.06)
                        }
                    }
                    TLAuroraBackground {
                        anchors.fill: parent
                        intensity: 0.5
                        cornerRadius: 22
                    }
                    // Above the aurora, which is opaque towards the top.
                    TLGradientShape {
                        anchors.fill: parent
                        anchors.margins: 10
                        radius: 18
                        // Qt 6.4's qmllint does not know that a QVariantList reaches QML as an array.
                        strokeColors: TL.spectrumColors.map(c => TL.fade(c, 0.45)) // qmllint disable type
                        strokeWidth: 1
                        strokeInside: true
                    }
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 10
                    Item { width: 1; height: 0 }
                    HomeCompactIslandPreview {
                        objectName: "compactPreview"
                        anchors.horizontalCenter: parent.horizontalCenter
                        appSettings: home.appSettings
                        model: pageModel
                    }
                    IslandGuideHint {
                        anchors.horizontalCenter: parent.horizontalCenter
                        settings: home.appSettings
                        previewStyle: true
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: BrandIdentity.appName + qsTr(" 预览")
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: TL.fade(TL.textOnDarkMuted, 0.85)
                    }
                }

                TLPressable {
                    id: gear
                    objectName: "openSettings"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    pressScale: 1
                    onClicked: home.appState.selectedSidebar = "settings"
                    Item {
                        width: gearGlyph.implicitWidth + 36
                        height: gearGlyph.implicitHeight + 36
                        Text {
                            id: gearGlyph
                            anchors.centerIn: parent
                            text: Symbols.glyph("gearshape")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Qt.rgba(1, 1, 1, 0.92)
                        }
                    }
                    IslandToolTip {
                        visible: gear.hovered
                        text: "打开通用设置"
                    }
                }
            }

            // The side-label pickers.
            TLCard {
                width: parent.width
                padding: 16
                Row {
                    id: pickers
                    width: previewCard.width - 32
                    spacing: 18
                    readonly property real columnWidth: (width - 2 * spacing - 1) / 2

                    component IconColumn: Column {
                        id: iconColumn
                        required property string title
                        required property string selected
                        required property bool isLeft
                        width: pickers.columnWidth
                        spacing: 12

                        function choose(kind) {
                            if (iconColumn.isLeft)
                                home.appSettings.leftIcon = kind
                            else
                                home.appSettings.rightIcon = kind
                        }

                        Item {
                            width: parent.width
                            height: clear.height
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: iconColumn.title
                                font.pixelSize: 12
                                color: TL.textSecondary
                            }
                            TLPillButton {
                                id: clear
                                objectName: "clear"
                                anchors.right: parent.right
                                title: "清除图标"
                                onClicked: iconColumn.choose("")
                            }
                        }
                        Grid {
                            id: tiles
                            columns: 4
                            columnSpacing: 10
                            rowSpacing: 12
                            readonly property real cellWidth: (iconColumn.width - 3 * columnSpacing) / 4
                            Repeater {
                                model: pageModel.iconKinds
                                // A plain button: forty of them, so no press animation each.
                                // Each is a Tab stop, its ring around the sample pill.
                                delegate: TLClickArea {
                                    id: tile
                                    required property var modelData
                                    readonly property bool chosen: iconColumn.selected === modelData.id
                                    objectName: "tile-" + modelData.id
                                    width: tiles.cellWidth
                                    height: tileColumn.implicitHeight
                                    // Not the pill itself: its glow layer would cut the ring off.
                                    ringAround: pillFrame
                                    focusRadius: pillFrame.height / 2 + 3
                                    onActivated: iconColumn.choose(tile.modelData.id)
                                    // Its title too, not the pill alone.
                                    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(tile)

                                    Item {
                                        id: pillFrame
                                        width: tile.width
                                        height: sample.implicitHeight + 18
                                    }

                                    Column {
                                        id: tileColumn
                                        width: tile.width
                                        spacing: 5
                                        Item {
                                            width: parent.width
                                            height: sample.implicitHeight + 18
                                            layer.enabled: tile.chosen && TL.shaderEffects
                                            layer.effect: TLGlow {
                                                radius: 3
                                                samples: 7
                                                cached: true
                                                color: TL.fade(TL.accent, 0.35)
                                            }
                                            Rectangle {
                                                anchors.fill: parent
                                                radius: height / 2
                                                color: "black"
                                                border.width: 2
                                                border.color: tile.chosen ? TL.accent : "transparent"
                                            }
                                            Text {
                                                id: sample
                                                objectName: "sample"
                                                anchors.centerIn: parent
                                                width: parent.width - 8
                                                text: String(pageModel.labels[tile.modelData.id] ?? "")
                                                textFormat: Text.PlainText
                                                horizontalAlignment: Text.AlignHCenter
                                                elide: Text.ElideRight
                                                font.pixelSize: 9
                                                font.weight: Font.DemiBold
                                                color: "white"
                                            }
                                        }
                                        Text {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            text: tile.modelData.title
                                            font.pixelSize: 10
                                            color: TL.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }

                    IconColumn {
                        objectName: "leftIcons"
                        title: "左侧图标（自选图标显示）"
                        selected: home.appSettings.leftIcon
                        isLeft: true
                    }
                    Rectangle {
                        y: 4
                        width: 1
                        height: pickers.height - 8
                        color: TL.divider
                    }
                    IconColumn {
                        objectName: "rightIcons"
                        title: "右侧图标（自选图标显示）"
                        selected: home.appSettings.rightIcon
                        isLeft: false
                    }
                }
            }

            // The module row.
            TLCard {
                width: parent.width
                padding: 16
                Column {
                    width: previewCard.width - 32
                    spacing: 12
                    Text {
                        text: "灵动方舱小组件（展开模式）"
                        font.pixelSize: 13
                        color: TL.textSecondary
                    }
                    Flickable {
                        objectName: "moduleScroller"
                        width: parent.width
                        height: cards.height + 4
                        contentWidth: cards.width
                        contentHeight: height
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        Row {
                            id: cards
                            y: 2
                            spacing: 12
                            Repeater {
                                model: pageModel.modules
                                delegate: Item {
                                    id: moduleCard
                                    required property var modelData
                                    readonly property bool on: home.appSettings.enabledModules.indexOf(modelData.id) >= 0
                                    objectName: "module-" + modelData.id
                                    width: 172
                                    height: 118

                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 14
                                        color: moduleCard.on ? TL.fade(TL.freeGreenBg, 0.65) : TL.pillGray
                                        border.width: 1
                                        border.color: moduleCard.on ? TL.fade(TL.freeGreenBorder, 0.55) : TL.divider
                                    }
                                    Column {
                                        x: 14
                                        y: 14
                                        width: parent.width - 28
                                        spacing: 10
                                        // The title sits on a fixed baseline: a Latin title
                                        // ("dodu") is set in a font with a shorter line than a
                                        // Chinese one, and would ride higher than its neighbours'.
                                        Item {
                                            width: parent.width
                                            height: 20
                                            Text {
                                                objectName: "moduleTitle"
                                                width: parent.width
                                                anchors.baseline: parent.top
                                                anchors.baselineOffset: 15
                                                text: moduleCard.modelData.title
                                                elide: Text.ElideRight
                                                font.pixelSize: 14
                                                font.weight: Font.DemiBold
                                                color: TL.textPrimary
                                            }
                                        }
                                        Text {
                                            objectName: "moduleSubtitle"
                                            width: parent.width
                                            height: Math.max(28, implicitHeight)
                                            text: moduleCard.modelData.subtitle
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            font.pixelSize: 11
                                            color: TL.textSecondary
                                        }
                                    }
                                    Item {
                                        x: 14
                                        width: parent.width - 28
                                        anchors.bottom: parent.bottom
                                        anchors.bottomMargin: 14
                                        height: Math.max(moduleSwitch.height, moduleButton.height)
                                        TLPressable {
                                            id: moduleSwitch
                                            objectName: "switch"
                                            anchors.verticalCenter: parent.verticalCenter
                                            pressScale: 0.96
                                            onClicked: pageModel.setModule(moduleCard.modelData.id, !moduleCard.on)
                                            TLOnOffLabel {
                                                isOn: moduleCard.on
                                            }
                                        }
                                        TLPillButton {
                                            id: moduleButton
                                            objectName: "moduleButton"
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: moduleCard.modelData.button !== ""
                                            title: moduleCard.modelData.button
                                            onClicked: pageModel.openModule(moduleCard.modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    TLScrollIndicator {
        flickable: scroller
    }
}
