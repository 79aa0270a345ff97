import QtQuick
import Corvane

// Drag a row sideways: 72 points to the right completes it, 72 to the left
// deletes it; tinted affordances show behind it as it moves.
Item {
    id: swipe
    property bool enabled: true
    property real offset: 0
    default property alias content: mover.data
    signal complete
    signal remove

    readonly property real threshold: 72
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(1, 0.23, 0.19, Math.min(-swipe.offset / 160, 0.22))
        visible: swipe.offset < 0
        Row {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            opacity: Math.max(0, Math.min(1, -swipe.offset / 72))
            Text { text: qsTr("删除"); font.pixelSize: 12; font.weight: Font.DemiBold; color: Qt.rgba(0.85, 0.25, 0.22, 1) }
            Text { text: Symbols.glyph("trash.circle.fill"); font.family: Symbols.fontFamily; font.pixelSize: 18; color: Qt.rgba(0.85, 0.25, 0.22, 1) }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: TL.fade(TL.lagoon, Math.min(swipe.offset / 160, 0.22))
        visible: swipe.offset > 0
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            opacity: Math.max(0, Math.min(1, swipe.offset / 72))
            Text { text: Symbols.glyph("checkmark.circle.fill"); font.family: Symbols.fontFamily; font.pixelSize: 18; color: TL.lagoon }
            Text { text: qsTr("完成"); font.pixelSize: 12; font.weight: Font.DemiBold; color: TL.lagoon }
        }
    }
    Item {
        id: mover
        x: swipe.offset
        width: parent.width
        height: parent.height
    }

    NumberAnimation {
        id: settle
        target: swipe
        property: "offset"
        to: 0
        duration: 280
        easing.type: Easing.OutBack
    }
    SequentialAnimation {
        id: slideOut
        property real target: 0
        NumberAnimation { target: swipe; property: "offset"; to: slideOut.target; duration: 120; easing.type: Easing.OutCubic }
    }
    Timer {
        id: snapBack
        interval: 120
        onTriggered: swipe.offset = 0
    }

    DragHandler {
        id: drag
        target: null
        dragThreshold: 10
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        onCentroidChanged: {
            if (!active || !swipe.enabled)
                return
            const dx = centroid.scenePosition.x - centroid.scenePressPosition.x
            const dy = centroid.scenePosition.y - centroid.scenePressPosition.y
            if (Math.abs(dx) <= 1.15 * Math.abs(dy))
                return
            swipe.offset = dx > 0 ? Math.min(dx, 120) : Math.max(dx, -120)
        }
        onActiveChanged: {
            if (active || !swipe.enabled)
                return
            if (swipe.offset >= swipe.threshold) {
                slideOut.target = 140
                slideOut.start()
                snapBack.start()
                swipe.complete()
            } else if (swipe.offset <= -swipe.threshold) {
                slideOut.target = -140
                slideOut.start()
                snapBack.start()
                swipe.remove()
            } else {
                settle.start()
            }
        }
    }
}
