import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import Corvane

// The island's launchpad: every scanned application as a grid of icon tiles
// (8 columns), with a title chip, a search field, a kind filter and a sort
// menu. A click on a tile opens it; the island stays as it is. The state lives
// only as long as the panel.
//
// The menus' labels are components that the menu's Loader instantiates, which
// in Qt 6.4 refuses bound components (`pragma ComponentBehavior: Bound`);
// unbound, qmllint cannot see that this file's ids stay in reach inside the
// delegates, so those blocks turn its unqualified-access check off.
Item {
    id: panel
    required property AppState appState

    LaunchpadListModel {
        id: apps
        iconWarmSize: 96
    }
    Component.onCompleted: apps.load()

    Row {
        id: header
        objectName: "launchpadHeader"
        // At the trailing edge, in the order Tab takes: search, kind, sort; the
        // title chip keeps the leading edge.
        anchors.right: parent.right
        anchors.rightMargin: 8
        height: search.implicitHeight
        spacing: 10

        IslandSearchField {
            id: search
            objectName: "launchpadSearch"
            anchors.verticalCenter: parent.verticalCenter
            width: 200
            appState: panel.appState
            placeholder: qsTr("搜索…")
            onTextChanged: apps.query = text
        }
        TLBorderlessMenu {
            id: kindMenu
            objectName: "launchpadKindMenu"
            anchors.verticalCenter: parent.verticalCenter
            label: kindLabel
            // qmllint disable unqualified
            Instantiator {
                model: apps.kindFilterChoices
                delegate: T.Action {
                    required property var modelData
                    text: modelData.title
                    checkable: true
                    checked: apps.kindFilter === modelData.id
                    onTriggered: apps.kindFilter = modelData.id
                }
                onObjectAdded: (index, object) => kindMenu.menu.insertAction(index, object)
            }
            // qmllint enable unqualified
            IslandMenuKeys { menu: kindMenu.menu; appState: panel.appState }
        }
        TLBorderlessMenu {
            id: sortMenu
            objectName: "launchpadSortMenu"
            anchors.verticalCenter: parent.verticalCenter
            label: sortLabel
            // qmllint disable unqualified
            Instantiator {
                model: apps.sortKeyChoices
                delegate: T.Action {
                    required property var modelData
                    text: modelData.title
                    checkable: true
                    checked: apps.sortKey === modelData.id
                    onTriggered: apps.sortKey = modelData.id
                }
                onObjectAdded: (index, object) => sortMenu.menu.insertAction(index, object)
            }
            // qmllint enable unqualified
            IslandMenuKeys { menu: sortMenu.menu; appState: panel.appState }
        }
    }
    Rectangle {
        objectName: "launchpadTitleChip"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: header.verticalCenter
        width: chipRow.implicitWidth + 24
        height: chipRow.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.1)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph("square.grid.2x2.fill")
                font.family: Symbols.fontFamily
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("应用程序")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }

    Row {
        objectName: "launchpadScanning"
        visible: !apps.scanned
        anchors.top: header.bottom
        anchors.topMargin: 12 + 60
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Row {
            visible: !apps.scanFailed
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Repeater {
                model: 3
                delegate: Rectangle {
                    required property int index
                    width: 5
                    height: 5
                    radius: 2.5
                    color: "white"
                    opacity: 0.25 + 0.2 * index
                }
            }
        }
        Text {
            objectName: "launchpadScanState"
            text: apps.scanFailed ? qsTr("扫描应用超时：应用文件夹没有响应。请检查后重新启动 Corvane。")
                                  : qsTr("正在扫描应用…")
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }

    GridView {
        id: grid
        objectName: "launchpadGrid"
        visible: apps.scanned
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        bottomMargin: 16
        clip: true
        model: apps
        // 8 equal columns; 16 between columns lives inside each cell, 18 between rows.
        cellWidth: Math.floor(width / 8)
        cellHeight: 48 + 6 + 28 + 18
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollIndicator.vertical: T.ScrollIndicator {
            contentItem: Rectangle {
                implicitWidth: 3
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.3)
            }
        }
        // qmllint disable unqualified
        delegate: Item {
            id: tile
            required property string name
            required property string path
            required property bool isFolder
            objectName: "launchpadTile"
            width: grid.cellWidth
            height: grid.cellHeight
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 16
                spacing: 6
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    Text {
                        visible: tile.isFolder
                        anchors.centerIn: parent
                        text: Symbols.glyph("folder.fill")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 36
                        color: Qt.rgba(0, 0.8, 1, 0.85)
                    }
                    AsyncAppIconView {
                        visible: !tile.isFolder
                        anchors.fill: parent
                        size: 48
                        path: tile.isFolder ? "" : tile.path
                    }
                }
                Text {
                    width: parent.width
                    height: 28
                    text: tile.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: apps.open(tile.path)
            }
        }
        // qmllint enable unqualified
    }

    // qmllint disable unqualified
    Component {
        id: kindLabel
        Rectangle {
            implicitWidth: kindRow.implicitWidth + 20
            implicitHeight: kindRow.implicitHeight + 14
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.1)
            Row {
                id: kindRow
                anchors.centerIn: parent
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("line.3.horizontal.decrease.circle")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "launchpadKindTitle"
                    text: apps.kindFilterTitle
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("chevron.up.chevron.down")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
            }
        }
    }
    Component {
        id: sortLabel
        Rectangle {
            implicitWidth: 30
            implicitHeight: 30
            radius: 15
            color: Qt.rgba(1, 1, 1, 0.1)
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph("arrow.up.arrow.down")
                font.family: Symbols.fontFamily
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }
    }
    // qmllint enable unqualified
}
