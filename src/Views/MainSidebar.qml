// Bound: each entry reads the sidebar's ids from its own delegate.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The main window's narrow dark sidebar: the brand mark, then one icon button
// per page. It reads and writes AppState.selectedSidebar and nothing else.
Item {
    id: sidebar
    required property AppState appState
    width: TL.sidebarWidth
    readonly property var selectedStroke: {
        const colors = TL.spectrumColors
        const out = []
        for (let i = 0; i < colors.length; ++i)
            out.push(TL.fade(colors[i], 0.55))
        return out
    }

    TLAuroraBackground {
        anchors.fill: parent
        intensity: 0.85
    }

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        TLStaggeredAppear {
            index: 0
            anchors.horizontalCenter: parent.horizontalCenter
            TLAppIconMark {
                size: 48
                showGlow: true
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Corvane"
            font.pixelSize: 11
            font.bold: true
            color: TL.textOnDark
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "灵动 · 高效 · 极致"
            font.pixelSize: 8
            font.weight: Font.Medium
            color: TL.textOnDarkMuted
        }
    }

    Column {
        anchors.top: header.bottom
        anchors.topMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        Repeater {
            model: sidebar.appState.sidebarItems
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property bool selected: sidebar.appState.selectedSidebar === modelData.id
                objectName: "sidebar-" + modelData.id
                width: 44
                height: 44

                TLStaggeredAppear {
                    // The mark above enters first, at 0.
                    index: entry.index + 1
                    anchors.fill: parent

                    TLPressable {
                        id: button
                        pressScale: 0.94
                        onClicked: sidebar.appState.selectedSidebar = entry.modelData.id

                        Item {
                            width: 44
                            height: 44
                            TLGradientShape {
                                anchors.fill: parent
                                radius: 14
                                fillColors: [entry.selected ? TL.sidebarElevated : "transparent"]
                                strokeColors: entry.selected ? sidebar.selectedStroke : []
                                strokeWidth: entry.selected ? 1 : 0
                                strokeInside: true
                            }
                            Text {
                                anchors.centerIn: parent
                                text: Symbols.glyph(entry.modelData.systemImage)
                                font.family: Symbols.fontFamily
                                font.pixelSize: 19
                                font.weight: entry.selected ? Font.DemiBold : Font.Normal
                                color: entry.selected ? TL.accent : TL.textOnDarkMuted
                            }
                        }
                    }
                    IslandToolTip {
                        visible: button.hovered
                        text: entry.modelData.title
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: TL.dividerOnDark
    }
}
