import QtQml
import QtQuick
import QtQuick.Templates as T
import Corvane

// The island's files panel: breadcrumb, search and kind menu over the shelf, a
// drop box that shows the drop state of the whole panel, and the grid of staged
// entries (or the empty message, or the folder prompt). A drop anywhere on the
// panel stages the local files it carries; a drop the full shelf cannot take is
// refused and says so.
//
// The kind menu's label is a component that the menu's own Loader builds, and
// Qt 6.4's Loader refuses bound components (pragma ComponentBehavior: Bound), so
// the linter cannot see that this file's ids stay in reach in its delegates.
// qmllint disable unqualified
Item {
    id: panel
    required property AppState appState
    required property FileStagingStore staging
    readonly property alias model: panelModel
    // Set while a refused drop's message shows.
    property string notice: ""
    Component.onCompleted: { if (panel.staging) panel.staging.refreshAll() }

    IslandFilesPanelModel {
        id: panelModel
        staging: panel.staging
    }

    DropArea {
        id: dropArea
        objectName: "filesDropArea"
        anchors.fill: parent
        onEntered: (drag) => {
            if (!drag.hasUrls || !panelModel.canAccept(drag.urls))
                drag.accepted = false
        }
        onDropped: (drop) => {
            const outcome = panelModel.drop(drop.urls)
            if (outcome.refusedFull) {
                panel.notice = qsTr("暂存箱已满")
                noticeTimer.restart()
            }
            if (outcome.accepted)
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }
    Timer {
        id: noticeTimer
        interval: 2500
        onTriggered: panel.notice = ""
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 12

        Item {
            id: header
            width: parent.width
            height: 30

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: panelModel.breadcrumb
                    delegate: Row {
                        id: crumb
                        required property string modelData
                        required property int index
                        spacing: 6
                        Text {
                            visible: crumb.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: Symbols.glyph("chevron.right")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.35)
                        }
                        Rectangle {
                            width: chip.implicitWidth + 20
                            height: chip.implicitHeight + 10
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Row {
                                id: chip
                                anchors.centerIn: parent
                                spacing: 4
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Symbols.glyph(crumb.index === 0 ? "folder" : crumb.index === 1 ? "cube.box" : "internaldrive")
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 10
                                    color: Qt.rgba(1, 1, 1, 0.8)
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: crumb.modelData
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: Qt.rgba(1, 1, 1, 0.8)
                                }
                            }
                        }
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                IslandSearchField {
                    objectName: "filesSearch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 200
                    appState: panel.appState
                    placeholder: qsTr("搜索…")
                    onTextChanged: panelModel.query = text
                }

                TLBorderlessMenu {
                    id: kindMenu
                    objectName: "filesKindMenu"
                    label: Rectangle {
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
                                font.pixelSize: 11
                                color: Qt.rgba(1, 1, 1, 0.75)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: panelModel.typeFilterTitle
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
                    Instantiator {
                        model: panelModel.filters
                        delegate: T.Action {
                            required property var modelData
                            text: modelData.title
                            checkable: true
                            checked: panelModel.typeFilter === modelData.raw
                            onTriggered: panelModel.typeFilter = modelData.raw
                        }
                        onObjectAdded: (index, object) => kindMenu.menu.insertAction(index, object)
                        onObjectRemoved: (index, object) => kindMenu.menu.removeAction(object)
                    }
                    IslandMenuKeys { menu: kindMenu.menu; appState: panel.appState }
                }
            }
        }

        Row {
            width: parent.width
            height: parent.height - header.height - parent.spacing
            spacing: 16

            Item {
                id: dropBox
                objectName: "filesDropBox"
                width: 88
                height: 88
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: dropArea.containsDrag ? Qt.rgba(0, 1, 1, 0.12) : "transparent"
                }
                DashedRoundRect {
                    anchors.fill: parent
                    radius: 12
                    strokeColor: dropArea.containsDrag ? "cyan" : Qt.rgba(1, 1, 1, 0.25)
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Symbols.glyph("tray.and.arrow.down")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 22
                        color: Qt.rgba(1, 1, 1, 0.55)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("暂存区")
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("拖到这里暂存")
                        font.pixelSize: 9
                        color: Qt.rgba(1, 1, 1, 0.4)
                    }
                }
            }

            Item {
                id: content
                width: parent.width - dropBox.width - parent.spacing
                height: parent.height
                readonly property bool showsShelf: panel.staging !== null
                                                   && (panel.staging.hasDocumentsAccess || panel.staging.count > 0)

                GridView {
                    id: grid
                    objectName: "filesGrid"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: content.showsShelf && count > 0
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    cellWidth: Math.max(108, width / Math.max(1, Math.floor(width / 108)))
                    cellHeight: 110
                    model: panelModel.visibleItems
                    T.ScrollBar.vertical: T.ScrollBar {
                        objectName: "filesScrollBar"
                        policy: T.ScrollBar.AsNeeded
                        // The template draws its handle whatever the content's
                        // length: only a list longer than the view has a bar.
                        visible: size < 1
                        implicitWidth: 6
                        contentItem: Rectangle {
                            radius: 3
                            color: Qt.rgba(1, 1, 1, 0.3)
                        }
                    }
                    delegate: Item {
                        id: tile
                        required property var modelData
                        objectName: "fileTile_" + modelData.name
                        width: grid.cellWidth
                        height: grid.cellHeight
                        Rectangle {
                            anchors.centerIn: parent
                            width: 96
                            height: 98
                            radius: 12
                            color: tile.modelData.existsOnDisk ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(1, 0.65, 0, 0.12)
                            Column {
                                anchors.centerIn: parent
                                width: parent.width - 12
                                spacing: 6
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: Symbols.glyph(tile.modelData.iconName)
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 28
                                    color: !tile.modelData.existsOnDisk ? Qt.rgba(1, 0.65, 0, 0.85)
                                           : tile.modelData.isDirectory ? Qt.rgba(0, 1, 1, 0.85)
                                                                        : Qt.rgba(1, 1, 1, 0.7)
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tile.modelData.name
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WrapAnywhere
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: 11
                                    color: Qt.rgba(1, 1, 1, 0.85)
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tile.modelData.displaySize
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font.pixelSize: 9
                                    color: tile.modelData.existsOnDisk ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(1, 0.65, 0, 0.75)
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.LeftButton | Qt.RightButton
                                onClicked: (mouse) => {
                                    if (mouse.button === Qt.RightButton)
                                        tileMenu.menu.popup()
                                    else
                                        panelModel.activate(tile.modelData.id)
                                }
                            }
                            TLBorderlessMenu {
                                id: tileMenu
                                visible: false
                                T.Action {
                                    text: qsTr("打开")
                                    enabled: tile.modelData.existsOnDisk
                                    onTriggered: panelModel.open(tile.modelData.id)
                                }
                                T.Action {
                                    text: qsTr("移除")
                                    onTriggered: panel.staging.remove(tile.modelData.id)
                                }
                                IslandMenuKeys { menu: tileMenu.menu; appState: panel.appState }
                            }
                        }
                    }
                }

                Column {
                    objectName: "filesEmpty"
                    visible: content.showsShelf && grid.count === 0
                    anchors.centerIn: parent
                    spacing: 10
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Symbols.glyph("internaldrive")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 42
                        color: Qt.rgba(1, 1, 1, 0.28)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("暂存箱里还没有文件...")
                        font.pixelSize: 13
                        color: Qt.rgba(1, 1, 1, 0.45)
                    }
                }

                Column {
                    objectName: "filesAuthorize"
                    visible: !content.showsShelf
                    anchors.centerIn: parent
                    spacing: 12
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Symbols.glyph("archivebox")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 40
                        color: Qt.rgba(1, 1, 1, 0.3)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("需要访问文档文件夹")
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: grantText.implicitWidth + 32
                        height: grantText.implicitHeight + 16
                        radius: height / 2
                        color: Qt.rgba(1, 1, 1, 0.15)
                        Text {
                            id: grantText
                            anchors.centerIn: parent
                            text: qsTr("授权访问")
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        MouseArea {
                            objectName: "filesGrantButton"
                            anchors.fill: parent
                            onClicked: panel.staging.requestDocumentsAccess()
                        }
                    }
                }
            }
        }
    }

    // The refused drop's message, over the content.
    Rectangle {
        objectName: "filesNotice"
        visible: panel.notice.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: noticeText.implicitWidth + 28
        height: noticeText.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(1, 0.55, 0, 0.9)
        Text {
            id: noticeText
            anchors.centerIn: parent
            text: panel.notice
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    component DashedRoundRect: Canvas {
        id: dashed
        property real radius: 12
        property color strokeColor: "white"
        onStrokeColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = dashed.strokeColor
            ctx.lineWidth = 1.2
            ctx.setLineDash([5 / 1.2, 4 / 1.2])
            const inset = 0.6
            ctx.beginPath()
            ctx.roundedRect(inset, inset, width - 2 * inset, height - 2 * inset, radius, radius)
            ctx.stroke()
        }
    }
}
