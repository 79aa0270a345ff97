pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The island's shortcuts card: the shortcuts chosen for the island, each run
// with one click (an asynchronous process; the island stays responsive), and
// the first line of the message of the last run to finish. With none chosen it
// offers to take the first two of the list.
Rectangle {
    id: card
    required property AppSettings settings

    width: 130
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    ShortcutsViewModel {
        id: shortcuts
        settings: card.settings
    }

    Column {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        Text {
            text: qsTr("快捷指令")
            font: IslandTheme.moduleTitle
            color: "white"
        }
        Repeater {
            model: shortcuts.chosenNames
            delegate: Item {
                id: row
                required property string modelData
                required property int index
                objectName: "shortcutsCardRow"
                width: parent.width
                height: rowContent.implicitHeight
                Row {
                    id: rowContent
                    width: parent.width
                    spacing: 6
                    Text {
                        id: playGlyph
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("play.circle.fill")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 13
                        color: "orange"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - playGlyph.width - parent.spacing
                        text: row.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: shortcuts.run(row.modelData)
                }
            }
        }
        Text {
            visible: shortcuts.chosenNames.length === 0
            text: qsTr("在「快捷指令」页添加")
            font.pixelSize: 10
            color: Qt.rgba(1, 1, 1, 0.4)
        }
        Text {
            objectName: "shortcutsCardLoad"
            visible: shortcuts.chosenNames.length === 0
            text: qsTr("载入系统指令")
            font.pixelSize: 10
            font.weight: Font.Medium
            color: "#32ade6"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -3
                onClicked: shortcuts.loadIntoIsland()
            }
        }
        Text {
            objectName: "shortcutsCardMessage"
            visible: shortcuts.hasRunMessage
            width: parent.width
            text: shortcuts.runMessageFirstLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 10
            color: Qt.rgba(1, 1, 1, 0.4)
        }
    }
}
