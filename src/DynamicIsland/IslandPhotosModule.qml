pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The photos card: the newest pictures on a small stage with a position
// counter, a filmstrip and pager buttons, or a permission or empty state. A
// click enlarges the stage, a double click opens the photo, a horizontal swipe
// pages. The loads, the silent 45-s reload and every rule of what shows live
// in IslandPhotosModel; this file is layout and gestures.
Rectangle {
    id: card
    required property AppState appState
    readonly property alias model: photoModel
    readonly property bool hasImage: photoModel.count > 0
    property real dragOffset: 0

    width: photoModel.zoomed ? 156 : 118
    height: 148
    radius: 18
    color: IslandTheme.cardFill
    clip: true
    Behavior on width { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }

    IslandPhotosModel {
        id: photoModel
        objectName: "photosModel"
        appState: card.appState
    }
    Component.onCompleted: photoModel.appear()
    Component.onDestruction: photoModel.disappear()

    // The selected photo, blurred and dimmed, behind everything, inside the
    // card's rounded shape.
    IslandPhotoImage {
        anchors.fill: parent
        visible: card.hasImage
        radius: card.radius
        blurred: true
        opacity: 0.28
        photos: photoModel
        index: photoModel.selectedIndex
    }
    Rectangle {
        anchors.fill: parent
        visible: card.hasImage
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    Column {
        anchors.centerIn: parent
        spacing: 7

        Item {
            id: stage
            objectName: "photosStage"
            readonly property real side: photoModel.zoomed ? 132 : 100
            anchors.horizontalCenter: parent.horizontalCenter
            width: side
            height: side
            Behavior on width { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
            Behavior on height { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: 14
                color: Qt.rgba(0, 0, 0, 0.2)
                visible: card.hasImage
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.06)
            }
            // The photo that was shown, fading out under the new one.
            IslandPhotoImage {
                id: leaving
                anchors.fill: parent
                visible: card.hasImage && opacity > 0
                opacity: 0
                radius: 14
                photos: photoModel
                index: -1
                scale: photo.scale
            }
            IslandPhotoImage {
                id: photo
                objectName: "photosStageImage"
                anchors.fill: parent
                visible: card.hasImage
                radius: 14
                photos: photoModel
                index: photoModel.selectedIndex
                scale: photoModel.zoomed ? 1.02 : 1
                transform: [
                    Scale {
                        id: entryScale
                        origin.x: photo.width / 2
                        origin.y: photo.height / 2
                        xScale: yScale
                    },
                    Translate { x: card.dragOffset }
                ]
                Behavior on scale { NumberAnimation { duration: 280 } }
            }
            // A new photo comes in growing from 0.96 while it fades in, the old
            // one fades out; the first photo of the card just appears.
            property int shownIndex: -1
            Connections {
                target: photoModel
                function onSelectedIndexChanged() {
                    const previous = stage.shownIndex
                    stage.shownIndex = photoModel.selectedIndex
                    if (previous < 0 || previous === photoModel.selectedIndex)
                        return
                    leaving.index = previous
                    photoChange.restart()
                }
            }
            ParallelAnimation {
                id: photoChange
                NumberAnimation { target: entryScale; property: "yScale"; from: 0.96; to: 1; duration: 220; easing.type: Easing.OutCubic }
                NumberAnimation { target: photo; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.InOutQuad }
                NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 220; easing.type: Easing.InOutQuad }
            }
            Component.onCompleted: shownIndex = photoModel.selectedIndex
            // The chrome: a soft shade at the bottom and the position counter.
            Rectangle {
                anchors.fill: parent
                visible: card.hasImage
                radius: 14
                gradient: Gradient {
                    GradientStop { position: 0.5; color: "transparent" }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.28) }
                }
            }
            Rectangle {
                objectName: "photosCounter"
                visible: photoModel.count >= 2
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: counter.implicitWidth + 12
                height: counter.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.45)
                Text {
                    id: counter
                    anchors.centerIn: parent
                    text: (photoModel.selectedIndex + 1) + "/" + photoModel.count
                    font.pixelSize: 9
                    font.bold: true
                    color: Qt.rgba(1, 1, 1, 0.9)
                }
            }
            Column {
                objectName: "photosEmptyState"
                visible: !card.hasImage
                anchors.centerIn: parent
                spacing: 5
                padding: 8
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Symbols.glyph(photoModel.emptySymbol)
                    font.family: Symbols.fontFamily
                    font.pixelSize: 22
                    color: Qt.rgba(1, 1, 1, 0.42)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: photoModel.emptyText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 9
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.42)
                }
            }

            // A click enlarges after the double-click time has passed without a
            // second click; a double click opens the photo instead.
            Timer {
                id: singleClick
                interval: photoModel.doubleClickMs
                onTriggered: photoModel.zoomed = !photoModel.zoomed
            }
            TapHandler {
                enabled: card.hasImage
                onTapped: (eventPoint, button) => {
                    if (tapCount >= 2) {
                        singleClick.stop()
                        photoModel.openSelected()
                    } else {
                        singleClick.restart()
                    }
                }
            }
            // A horizontal swipe pages; carried on past the card's edge, it
            // becomes a drag of the photo out of the island. The drag holds the
            // island open, which takes the pointer from this handler: it lets go
            // without paging.
            DragHandler {
                id: swipe
                target: null
                enabled: card.hasImage && !card.appState.islandDraggingOut
                xAxis.enabled: true
                yAxis.enabled: false
                dragThreshold: 18
                property bool draggedOut: false
                onTranslationChanged: {
                    if (photoModel.count >= 2 && !draggedOut)
                        card.dragOffset = 0.35 * translation.x
                }
                onCentroidChanged: {
                    if (!active || draggedOut)
                        return
                    const at = stage.mapToItem(card, centroid.position.x, centroid.position.y)
                    if (at.x >= 0 && at.y >= 0 && at.x <= card.width && at.y <= card.height)
                        return
                    draggedOut = true
                    photoModel.dragOutSelected(card.Window.window)
                }
                onActiveChanged: {
                    if (!active) {
                        if (!draggedOut)
                            photoModel.swipeEnded(translation.x)
                        draggedOut = false
                        springBack.restart()
                    }
                }
            }
            NumberAnimation {
                id: springBack
                target: card
                property: "dragOffset"
                to: 0
                duration: 280
                easing.type: Easing.OutBack
            }
            HoverHandler { id: stageHover }
            IslandToolTip {
                visible: stageHover.hovered && card.hasImage
                text: photoModel.helpText
            }
        }

        // Two or more photos: the filmstrip and the pager row.
        Column {
            visible: photoModel.controls === IslandPhotosModel.Pager
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            width: stage.width
            ListView {
                objectName: "photosFilmstrip"
                // No highlight: it would still follow the current item and, whenever the
                // list takes a new size, move to it at 400 px a second, a frame a tick.
                highlightFollowsCurrentItem: false
                width: parent.width
                height: 18
                orientation: ListView.Horizontal
                spacing: 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: photoModel.count
                delegate: Item {
                    id: thumb
                    required property int index
                    readonly property bool selected: index === photoModel.selectedIndex
                    width: 16
                    height: 18
                    opacity: selected ? 1 : 0.72
                    IslandPhotoImage {
                        y: 1
                        width: 16
                        height: 16
                        radius: 4
                        photos: photoModel
                        index: thumb.index
                    }
                    Rectangle {
                        y: 1
                        width: 16
                        height: 16
                        radius: 4
                        color: "transparent"
                        border.color: Qt.rgba(1, 1, 1, thumb.selected ? 0.95 : 0.12)
                        border.width: thumb.selected ? 1.4 : 0.6
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: photoModel.selectedIndex = thumb.index
                    }
                }
            }
            Item {
                width: parent.width
                height: 18
                IslandControlButton {
                    anchors.left: parent.left
                    symbol: "chevron.left"
                    symbolSize: 8
                    onClicked: photoModel.step(-1)
                }
                IslandControlButton {
                    objectName: "photosRefresh"
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "arrow.clockwise"
                    symbolSize: 8
                    help: qsTr("刷新照片")
                    opacity: photoModel.isRefreshing ? 0.45 : 1
                    onClicked: photoModel.refresh()
                }
                IslandControlButton {
                    anchors.right: parent.right
                    symbol: "chevron.right"
                    symbolSize: 8
                    onClicked: photoModel.step(1)
                }
            }
        }

        // Fewer than two: the access button or a status line.
        Text {
            objectName: "photosControlText"
            visible: photoModel.controls !== IslandPhotosModel.Pager && text.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: photoModel.controlText
            font.pixelSize: photoModel.controls === IslandPhotosModel.AccessButton ? 9 : 10
            font.weight: photoModel.controls === IslandPhotosModel.AccessButton ? Font.DemiBold : Font.Medium
            color: photoModel.controls === IslandPhotosModel.AccessButton ? "#32d2f5" : Qt.rgba(1, 1, 1, 0.5)
            MouseArea {
                anchors.fill: parent
                enabled: photoModel.controls === IslandPhotosModel.AccessButton
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: photoModel.requestAccess()
            }
        }
    }

    // The hairline edge, over the backdrop.
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.8
    }
}
