pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// One small icon per live player, shown only while two or more are live: the
// pinned (else the active) player outlined, a green dot on each playing one.
// A click pins that player; the outline moves once the store publishes it.
Row {
    id: chips
    required property IslandMusicViewModel model

    visible: model.chips.length >= 2
    spacing: 6

    Repeater {
        model: chips.model.chips
        delegate: Item {
            id: chip
            required property var modelData
            objectName: "sourceChip_" + modelData.sourceID
            width: 22
            height: 22
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined

            Rectangle {
                visible: chip.modelData.appPath.length === 0
                anchors.fill: parent
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.12)
                Text {
                    anchors.centerIn: parent
                    text: Symbols.glyph("music.note")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
            AppIconView {
                visible: chip.modelData.appPath.length > 0
                anchors.fill: parent
                size: 22
                path: chip.modelData.appPath
            }
            Rectangle {
                objectName: "chipOutline"
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.width: chip.modelData.selected ? 1.5 : 1
                border.color: Qt.rgba(1, 1, 1, chip.modelData.selected ? 0.95 : 0.15)
            }
            Rectangle {
                visible: chip.modelData.isPlaying
                width: 6
                height: 6
                radius: 3
                x: parent.width - width + 2
                y: -2
                color: chips.model.playingDotColor
            }
            MouseArea {
                id: chipArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: chips.model.selectSource(chip.modelData.sourceID)
            }
            IslandToolTip {
                visible: chipArea.containsMouse
                text: chip.modelData.toolTip
            }
        }
    }
}
