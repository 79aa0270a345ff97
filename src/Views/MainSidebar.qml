// Bound: each entry reads the sidebar's ids from its own delegate.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The main window's narrow dark sidebar: the brand mark, then one icon button
// per page. It reads AppState.selectedSidebar; a click asks the window for the
// page (pageChosen), which sets it.
Item {
    id: sidebar
    required property AppState appState
    signal pageChosen(string id)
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
            text: BrandIdentity.appName
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.bold: true
            color: TL.textOnDark
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: BrandIdentity.tagline
            textFormat: Text.PlainText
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
            id: entries
            model: sidebar.appState.sidebarItems
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property bool selected: sidebar.appState.selectedSidebar === modelData.id
                objectName: "sidebar-" + modelData.id
                width: 44
                height: 44
                // The keyboard: the sidebar is one stop of Tab, at the selected
                // entry; ↑ and ↓ move between the entries, Return, Enter or Space
                // shows the entry's page.
                activeFocusOnTab: entry.selected
                Keys.onPressed: event => {
                    const step = event.key === Qt.Key_Down ? 1 : event.key === Qt.Key_Up ? -1 : 0
                    if (step !== 0) {
                        const next = entries.itemAt(entry.index + step)
                        if (next)
                            next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                               || event.key === Qt.Key_Space) {
                        sidebar.pageChosen(entry.modelData.id)
                        event.accepted = true
                    }
                }
                Rectangle {
                    objectName: "sidebarFocusRing"
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 17
                    color: "transparent"
                    border.color: TL.lagoon
                    border.width: 1.5
                    visible: entry.activeFocus
                }

                TLStaggeredAppear {
                    // The mark above enters first, at 0.
                    index: entry.index + 1
                    anchors.fill: parent

                    TLPressable {
                        id: button
                        objectName: "sidebarButton"
                        pressScale: 0.94
                        // The entry around it is the sidebar's one stop of Tab.
                        activeFocusOnTab: false
                        onClicked: sidebar.pageChosen(entry.modelData.id)

                        Item {
                            id: label
                            width: 44
                            height: 44
                            // The lagoon glow of the selected entry.
                            layer.enabled: entry.selected && TL.shaderEffects
                            layer.effect: TLGlow {
                                radius: 8
                                samples: 17
                                cached: true
                                spread: 0.1
                                color: TL.fade(TL.lagoon, 0.28)
                            }
                            TLGradientShape {
                                objectName: "selectedTile"
                                anchors.fill: parent
                                radius: 14
                                opacity: entry.selected ? 1 : 0
                                visible: opacity > 0
                                fillColors: [TL.sidebarElevated]
                                strokeColors: sidebar.selectedStroke
                                strokeWidth: 1
                                strokeInside: true
                                Behavior on opacity {
                                    NumberAnimation { duration: CorvaneMotion.hoverMs; easing.type: Easing.OutCubic }
                                }
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: !entry.selected
                                text: Symbols.glyph(entry.modelData.systemImage)
                                font.family: Symbols.fontFamily
                                font.pixelSize: 19
                                color: TL.textOnDarkMuted
                            }
                            TLGradientText {
                                objectName: "selectedSymbol"
                                anchors.centerIn: parent
                                visible: entry.selected
                                text: Symbols.glyph(entry.modelData.systemImage)
                                font.family: Symbols.fontFamily
                                font.pixelSize: 19
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                    // Beside the entry, never over its neighbours, where it would
                    // take the next click.
                    IslandToolTip {
                        visible: button.hovered || entry.activeFocus
                        text: entry.modelData.title
                        x: parent.width + 6
                        y: Math.round((parent.height - height) / 2)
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
