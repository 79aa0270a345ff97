pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The file-shelf card of the module strip: how many entries, their size, how
// many went missing, and the three newest. A click anywhere opens the files
// panel; the card itself stages nothing.
Rectangle {
    id: card
    required property FileStagingStore staging
    signal openPanel

    readonly property var shelf: staging ? staging.items : []
    // The three newest, fewer only when the card is too low for them between
    // the pills and its bottom (with the line counting the rest, when there is
    // a rest); at least one. The footer's hint ("点击打开收纳箱": the whole card
    // opens the panel) gives way to the rows when they need its room. A row is
    // as tall as its lines (a Chinese name's is taller than a Latin one's),
    // measured before it is shown.
    readonly property real listTop: content.y + list.y
    function rowsHeight(n) {
        void rowMeasures.count
        let h = (n - 1) * list.spacing
        for (let i = 0; i < n; ++i) {
            const m = rowMeasures.itemAt(i)
            h += (m ? m.implicitHeight : 0) + 8
        }
        return h
    }
    function rowsFit(n, bottom) {
        const counted = shelf.length > n
        return listTop + rowsHeight(n) + (counted ? content.spacing + remainderLine.implicitHeight : 0) <= bottom
    }
    readonly property real bottomWithFooter: height - 10 - footer.implicitHeight - 2
    readonly property int rowsShown: {
        let n = Math.min(3, shelf.length)
        while (n > 1 && !rowsFit(n, height - 10))
            --n
        return n
    }
    readonly property bool footerShown: shelf.length === 0 || rowsFit(rowsShown, bottomWithFooter)
    readonly property var recent: shelf.slice(0, rowsShown)
    readonly property int remaining: shelf.length - recent.length

    width: 168
    height: 148
    radius: 18
    color: IslandTheme.cardFill
    Component.onCompleted: { if (card.staging) card.staging.refreshAll() }

    MouseArea {
        objectName: "fileShelfCardArea"
        anchors.fill: parent
        onClicked: card.openPanel()
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, badge.height)
            Text {
                id: title
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("文件暂存")
                font: IslandTheme.moduleTitle
                color: "white"
            }
            Rectangle {
                id: badge
                objectName: "fileShelfCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0, 1, 1, 0.14)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.shelf.length
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: "cyan"
                }
            }
        }

        // Empty: a drop-zone picture (it takes no drop) and what may come here.
        Column {
            visible: card.shelf.length === 0
            width: parent.width
            spacing: 6
            Rectangle {
                width: parent.width
                height: 52
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.04)
                Canvas {
                    anchors.fill: parent
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.18)
                        ctx.lineWidth = 1
                        ctx.setLineDash([4, 3])
                        ctx.beginPath()
                        ctx.roundedRect(0.5, 0.5, width - 1, height - 1, 10, 10)
                        ctx.stroke()
                    }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 3
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Symbols.glyph("tray.and.arrow.down")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 14
                        color: Qt.rgba(0, 1, 1, 0.85)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("拖入中转")
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.55)
                    }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("拖入文件 · 截图 · 文档")
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.32)
            }
        }

        Row {
            visible: card.shelf.length > 0
            spacing: 8
            StatPill {
                objectName: "fileShelfSize"
                icon: "externaldrive"
                value: card.staging ? card.staging.totalSizeText : ""
                tint: "white"
            }
            StatPill {
                objectName: "fileShelfMissing"
                visible: card.staging !== null && card.staging.missingCount > 0
                icon: "exclamationmark.triangle"
                value: (card.staging ? card.staging.missingCount : 0) + " " + qsTr("失效")
                tint: "orange"
            }
        }

        Column {
            id: list
            visible: card.shelf.length > 0
            width: parent.width
            spacing: 5
            Repeater {
                model: card.recent
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    objectName: "fileShelfRow"
                    width: parent.width
                    height: rowContent.implicitHeight + 8
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.05)
                    Row {
                        id: rowContent
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Text {
                            width: 14
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: Symbols.glyph(row.modelData.iconName)
                            font.family: Symbols.fontFamily
                            font.pixelSize: 11
                            color: row.modelData.existsOnDisk ? Qt.rgba(0, 1, 1, 0.9) : "orange"
                        }
                        Column {
                            width: parent.width - 20
                            spacing: 1
                            Text {
                                width: parent.width
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: Qt.rgba(1, 1, 1, row.modelData.existsOnDisk ? 0.92 : 0.55)
                            }
                            Text {
                                width: parent.width
                                text: row.modelData.displaySize
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 9
                                color: Qt.rgba(1, 1, 1, 0.38)
                            }
                        }
                    }
                }
            }
        }

        Text {
            id: remainderLine
            objectName: "fileShelfRemaining"
            visible: card.remaining > 0
            text: qsTr("还有") + " " + card.remaining + " " + qsTr("项")
            font.pixelSize: 10
            color: Qt.rgba(1, 1, 1, 0.35)
        }
    }

    Text {
        id: footer
        objectName: "fileShelfFooter"
        visible: card.footerShown
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 10
        text: card.shelf.length === 0 ? qsTr("拖入文件或点击打开") : qsTr("点击打开收纳箱")
        font.pixelSize: 10
        color: Qt.rgba(1, 1, 1, 0.4)
    }

    // The name and detail lines of the three newest entries, unseen: the
    // heights of their rows (the rows' own columns, below).
    Item {
        visible: false
        Repeater {
            id: rowMeasures
            model: card.shelf.slice(0, 3)
            delegate: Column {
                id: measure
                required property var modelData
                spacing: 1
                Text {
                    text: measure.modelData.name
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                Text {
                    text: measure.modelData.displaySize
                    maximumLineCount: 1
                    font.pixelSize: 9
                }
            }
        }
    }

    component StatPill: Rectangle {
        id: pill
        property string icon
        property string value
        property color tint
        width: pillRow.implicitWidth + 14
        height: pillRow.implicitHeight + 6
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.06)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph(pill.icon)
                font.family: Symbols.fontFamily
                font.pixelSize: 9
                color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.72)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.value
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.72)
            }
        }
    }
}
