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

    // The heatmap takes the row's width left of the summary, its cells widened to
    // fill it, so the two cards span the page together.
    RowLayout {
        objectName: "statsCardsRow"
        width: section.width
        spacing: 16

        TLCard {
            id: heatCard
            objectName: "heatmapCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Its width comes from the row, not from its cells (which follow it).
            Layout.preferredWidth: 240
            Layout.minimumWidth: 180
            readonly property real gap: 4
            readonly property real cellWidth: Math.max(16, Math.floor((width - 2 * heatCard.padding - 6 * gap) / 7))
            Column {
                spacing: 10
                Text { text: qsTr("热力图"); font.pixelSize: 14; font.weight: Font.DemiBold; color: TL.textPrimary }
                Text { text: qsTr("当前自然月"); font.pixelSize: 11; color: TL.textSecondary }
                Column {
                    spacing: 6
                    Row {
                        spacing: heatCard.gap
                        Repeater {
                            model: ["日", "一", "二", "三", "四", "五", "六"]
                            delegate: Text {
                                required property string modelData
                                width: heatCard.cellWidth
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData
                                font.pixelSize: 10
                                color: TL.textSecondary
                            }
                        }
                    }
                    Grid {
                        objectName: "heatmapGrid"
                        columns: 7
                        columnSpacing: heatCard.gap
                        rowSpacing: heatCard.gap
                        Repeater {
                            model: section.page.heatmapCells
                            delegate: Item {
                                id: cell
                                required property var modelData
                                objectName: modelData.id
                                width: heatCard.cellWidth
                                height: 30
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 6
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
            Layout.alignment: Qt.AlignTop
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
