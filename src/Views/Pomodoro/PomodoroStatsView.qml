pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane

// The focus page's statistics: four stat cards, then the month heatmap and the
// month summary side by side. Everything comes from the page model, which
// rebuilds it only when the statistics change.
Column {
    id: section
    required property PomodoroPageModel page
    spacing: 10

    Text {
        text: qsTr("专注统计")
        font.pixelSize: 13
        font.weight: Font.Medium
        color: TL.textSecondary
    }

    GridLayout {
        width: section.width
        columns: 4
        columnSpacing: 8
        rowSpacing: 12
        Repeater {
            model: section.page.statCards
            delegate: Rectangle {
                id: stat
                required property var modelData
                objectName: "statCard_" + modelData.title
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                Layout.preferredWidth: 10
                Layout.preferredHeight: statColumn.implicitHeight + 28
                radius: 12
                color: TL.pillGray
                Column {
                    id: statColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 8
                    Text { text: stat.modelData.title; font.pixelSize: 12; color: TL.textSecondary }
                    Text {
                        text: stat.modelData.value
                        font.pixelSize: 22
                        font.weight: Font.Bold
                        color: stat.modelData.accent ? TL.accent : TL.textPrimary
                    }
                    Text {
                        width: parent.width
                        text: stat.modelData.note
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: TL.textSecondary
                    }
                }
            }
        }
    }

    Row {
        spacing: 16

        TLCard {
            id: heatCard
            objectName: "heatmapCard"
            Column {
                spacing: 10
                Text { text: qsTr("热力图"); font.pixelSize: 14; font.weight: Font.DemiBold; color: TL.textPrimary }
                Text { text: qsTr("当前自然月"); font.pixelSize: 11; color: TL.textSecondary }
                Column {
                    spacing: 4
                    Row {
                        spacing: 3
                        Repeater {
                            model: ["日", "一", "二", "三", "四", "五", "六"]
                            delegate: Text {
                                required property string modelData
                                width: 16
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData
                                font.pixelSize: 9
                                color: TL.textSecondary
                            }
                        }
                    }
                    Grid {
                        objectName: "heatmapGrid"
                        columns: 7
                        columnSpacing: 3
                        rowSpacing: 3
                        Repeater {
                            model: section.page.heatmapCells
                            delegate: Item {
                                id: cell
                                required property var modelData
                                objectName: modelData.id
                                width: 16
                                height: 14
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 14
                                    height: 14
                                    radius: 3
                                    visible: cell.modelData.day > 0
                                    color: cell.modelData.opacity > 0 ? TL.fade(TL.accent, cell.modelData.opacity) : TL.pillGray
                                }
                            }
                        }
                    }
                }
            }
        }

        TLCard {
            objectName: "summaryCard"
            Column {
                spacing: 12
                Text { text: qsTr("月度摘要"); font.pixelSize: 14; font.weight: Font.DemiBold; color: TL.textPrimary }
                Repeater {
                    model: section.page.summaryRows
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        objectName: "summary_" + modelData.title
                        width: 260
                        height: rowTexts.implicitHeight + 20
                        radius: 10
                        color: TL.pillGray
                        Column {
                            id: rowTexts
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text { text: row.modelData.title; font.pixelSize: 13; font.weight: Font.Medium; color: TL.textPrimary }
                            Text { text: qsTr("当前自然月"); font.pixelSize: 11; color: TL.textSecondary }
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.value
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: TL.accent
                        }
                    }
                }
            }
        }
    }
}
