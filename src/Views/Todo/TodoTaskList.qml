pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The todo page's task list: the sections of the current scope, each after
// its header row, or the empty-state card when the scope lists nothing. Rows are
// delegates of the page model's id-stable list, so only the rows on screen
// exist and an edit moves or changes rows rather than rebuilding them.
Item {
    id: list
    required property TodoPageModel page
    signal addRequested

    // Empty state
    Rectangle {
        objectName: "emptyState"
        visible: list.page.listEmpty
        x: 24
        y: 8
        width: parent.width - 48
        height: emptyColumn.implicitHeight + 40
        radius: 14
        color: TL.card
        border.width: 1
        border.color: TL.divider
        Column {
            id: emptyColumn
            x: 20
            y: 20
            spacing: 12
            Text {
                objectName: "emptyTitle"
                text: list.page.emptyTitle
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: TL.textPrimary
            }
            Text {
                text: list.page.emptyLine
                font.pixelSize: 13
                color: TL.textSecondary
            }
            Row {
                spacing: 10
                Rectangle {
                    objectName: "emptyNewTask"
                    width: newLabel.implicitWidth + 28
                    height: newLabel.implicitHeight + 16
                    radius: height / 2
                    color: TL.lagoon
                    Text {
                        id: newLabel
                        anchors.centerIn: parent
                        text: qsTr("新建任务")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: list.addRequested()
                    }
                }
                Text {
                    objectName: "importSamples"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("导入示例")
                    font.pixelSize: 13
                    color: TL.lagoon
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: list.page.importSamples()
                    }
                }
            }
        }
    }

    ListView {
        id: view
        objectName: "taskListView"
        // No highlight: it would still follow the current item and, whenever the
        // list takes a new size, move to it at 400 px a second, a frame a tick.
        highlightFollowsCurrentItem: false
        visible: !list.page.listEmpty
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 200
        model: list.page.tasks
        // In the list's right margin, beside the rows rather than over them:
        // over them it took the clicks meant for a row's hover buttons.
        ScrollBar.vertical: ScrollBar {
            objectName: "taskListScrollBar"
            parent: list
            x: view.x + view.width + (view.anchors.rightMargin - width) / 2
            y: view.y
            height: view.height
        }

        delegate: TodoTaskCell {
            width: view.width
            page: list.page
        }
    }
}
