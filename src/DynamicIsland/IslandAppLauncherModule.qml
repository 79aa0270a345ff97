pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The island's launcher card: the pinned applications and folders as pages of
// 4 x 3 icons (paged from 13 on), opened with one click; the title opens the
// launchpad panel. Only the page shown is its own state.
Rectangle {
    id: card
    required property AppSettings settings
    required property IslandExpandedViewModel model

    readonly property int pageWidth: 152

    width: 172
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    LauncherPinnedModel {
        id: pinned
        settings: card.settings
        iconWarmSize: 56
    }
    Component.onCompleted: card.model.prewarmIcons(pinned.paths, 56)

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 5

        Item {
            id: header
            width: parent.width
            height: Math.max(title.implicitHeight, 16)
            Text {
                id: title
                objectName: "launcherCardTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("快捷启动")
                font: IslandTheme.moduleTitle
                color: "white"
                MouseArea {
                    id: titleArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: card.model.selectPanel("launchpad")
                }
                IslandToolTip {
                    visible: titleArea.containsMouse
                    text: qsTr("打开启动台管理应用")
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Row {
                    objectName: "launcherCardPageControls"
                    visible: pinned.count >= 13
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    PageButton {
                        objectName: "launcherCardPrevious"
                        symbol: "chevron.left"
                        enabled: pinned.page > 0
                        onClicked: pinned.previousPage()
                    }
                    Text {
                        objectName: "launcherCardPageCounter"
                        anchors.verticalCenter: parent.verticalCenter
                        text: (pinned.page + 1) + "/" + pinned.pageCount
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.45)
                    }
                    PageButton {
                        objectName: "launcherCardNext"
                        symbol: "chevron.right"
                        enabled: pinned.page < pinned.lastPage
                        onClicked: pinned.nextPage()
                    }
                }
                Text {
                    objectName: "launcherCardFill"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pinned.count + "/" + pinned.capacity
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
            }
        }

        Item {
            id: body
            width: parent.width
            height: parent.height - header.height - content.spacing

            Text {
                objectName: "launcherCardEmpty"
                visible: pinned.count === 0
                anchors.centerIn: parent
                text: qsTr("点击标题配置应用")
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.35)
            }
            IconGrid {
                visible: pinned.count > 0 && pinned.count <= 12
                anchors.centerIn: parent
                paths: pinned.paths
                viewModel: card.model
            }
            // From 13 on: every page side by side, the page shown at the leading edge.
            ListView {
                id: pager
                objectName: "launcherCardPager"
                // No highlight: it would still follow the current item and, whenever the
                // list takes a new size, move to it at 400 px a second, a frame a tick.
                highlightFollowsCurrentItem: false
                visible: pinned.count >= 13
                anchors.fill: parent
                orientation: ListView.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: pinned.pageCount
                delegate: Item {
                    id: pageItem
                    required property int index
                    width: card.pageWidth
                    height: pager.height
                    IconGrid {
                        anchors.centerIn: parent
                        paths: pinned.pagePaths(pageItem.index)
                        viewModel: card.model
                    }
                }
                NumberAnimation {
                    id: pageScroll
                    target: pager
                    property: "contentX"
                    duration: IslandTheme.reduceMotion() ? 0 : 280
                    easing.type: Easing.OutCubic
                }
                Connections {
                    target: pinned
                    function onPageChanged() {
                        pageScroll.to = pinned.page * card.pageWidth
                        pageScroll.restart()
                    }
                }
            }
        }
    }

    component PageButton: Rectangle {
        id: pageButton
        property string symbol
        signal clicked
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 16
        height: 16
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.1)
        opacity: enabled ? 1 : 0.4
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph(pageButton.symbol)
            font.family: Symbols.fontFamily
            font.pixelSize: 9
            font.bold: true
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: pageButton.clicked()
        }
    }

    // One page: 3 rows of 4 cells of 28 points, 8 apart; empty cells stay clear.
    component IconGrid: Column {
        id: grid
        property var paths: []
        required property IslandExpandedViewModel viewModel
        spacing: 8
        Repeater {
            model: 3
            delegate: Row {
                id: gridRow
                required property int index
                spacing: 8
                Repeater {
                    model: 4
                    delegate: Item {
                        id: cell
                        required property int index
                        readonly property string path: {
                            const i = gridRow.index * 4 + index
                            return i < grid.paths.length && i < 12 ? grid.paths[i] : ""
                        }
                        objectName: path.length > 0 ? "launcherCardIcon" : "launcherCardEmptyCell"
                        width: 28
                        height: 28
                        AsyncAppIconView {
                            visible: cell.path.length > 0
                            anchors.fill: parent
                            size: 28
                            path: cell.path
                        }
                        MouseArea {
                            id: iconArea
                            enabled: cell.path.length > 0
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: grid.viewModel.openApplication(cell.path)
                        }
                        IslandToolTip {
                            visible: iconArea.containsMouse && cell.path.length > 0
                            text: cell.path.length > 0 ? grid.viewModel.displayName(cell.path) : ""
                        }
                    }
                }
            }
        }
    }
}
