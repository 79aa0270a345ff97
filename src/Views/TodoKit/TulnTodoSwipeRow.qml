import QtQuick
import Corvane

// Lets the user drag a todo row sideways: past 72 points to the right it
// completes the todo, past 72 to the left (when `deletable`) it deletes it.
// Tinted affordances fade in behind the row as it moves. The action is handed
// to `model` with the todo's id when the row slides out, and runs there a beat
// later for that id, whatever became of this row by then.
Item {
    id: swipe
    // Drags act only while true (the content's own controls always work).
    property bool swipeEnabled: true
    property int style: TulnTodoSurface.Style.mainWindow
    required property string todoId
    required property TodoListModel model
    property bool deletable: false
    // The row, sized to this item's width.
    default property alias content: holder.data

    // Horizontal shift of the content, positive to the right.
    property real offset: 0
    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)
    readonly property real cornerRadius: palette.island ? 8 : 14

    implicitHeight: holder.implicitHeight
    clip: true

    function dragTo(dx, dy) {
        const next = TulnTodoVisual.swipeOffset(dx, dy, swipe.swipeEnabled, swipe.deletable)
        if (isNaN(next))
            return
        springBack.stop()
        swipe.offset = next
    }
    function release() {
        if (!swipe.swipeEnabled)
            return
        const action = TulnTodoVisual.swipeRelease(swipe.offset, swipe.deletable)
        if (action > 0)
            slideOut(140, TodoListModel.Complete)
        else if (action < 0)
            slideOut(-140, TodoListModel.Delete)
        else {
            springBack.duration = IslandTheme.reduceMotion() ? IslandTheme.fadeQuickMs() : IslandTheme.microSpringMs()
            springBack.start()
        }
    }
    function slideOut(target, action) {
        slide.to = target
        slide.start()
        if (swipe.model)
            swipe.model.performAfterSlideOut(swipe.todoId, action)
        settle.restart()
    }

    NumberAnimation { id: springBack; target: swipe; property: "offset"; to: 0; easing.type: Easing.OutCubic }
    // The snap spring, whatever the motion setting.
    NumberAnimation { id: slide; target: swipe; property: "offset"; duration: 280; easing.type: Easing.OutCubic }
    // Back in place right after the action, should the row stay listed.
    Timer {
        id: settle
        interval: 120
        onTriggered: {
            slide.stop()
            swipe.offset = 0
        }
    }

    // Affordances: delete at the leading side, complete at the trailing side,
    // each over its half of the row.
    Item {
        anchors.left: parent.left
        width: parent.width / 2
        height: parent.height
        clip: true
        Rectangle {
            width: swipe.width
            height: parent.height
            radius: swipe.cornerRadius
            color: swipe.palette.deleteFill
            opacity: swipe.offset <= 0 ? Math.min(-swipe.offset / 160, 0.22) : 0
        }
        Row {
            objectName: "swipeDeleteAffordance"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            opacity: Math.max(0, Math.min(1, -swipe.offset / 72))
            Text {
                visible: !swipe.palette.island
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("删除")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: swipe.palette.deleteTint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph("trash.circle.fill")
                font.family: Symbols.fontFamily
                font.pixelSize: 16
                color: swipe.palette.deleteTint
            }
        }
    }
    Item {
        anchors.right: parent.right
        width: parent.width / 2
        height: parent.height
        clip: true
        Rectangle {
            x: parent.width - width
            width: swipe.width
            height: parent.height
            radius: swipe.cornerRadius
            color: swipe.palette.accent
            opacity: swipe.offset >= 0 ? Math.min(swipe.offset / 160, 0.22) : 0
        }
        Row {
            objectName: "swipeCompleteAffordance"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            opacity: Math.max(0, Math.min(1, swipe.offset / 72))
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph("checkmark.circle.fill")
                font.family: Symbols.fontFamily
                font.pixelSize: 16
                color: swipe.palette.accent
            }
            Text {
                visible: !swipe.palette.island
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("完成")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: swipe.palette.accent
            }
        }
    }

    Item {
        id: holder
        objectName: "swipeContent"
        x: swipe.offset
        width: swipe.width
        height: swipe.height
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    // Recognised after 10 points; the content's buttons keep their clicks.
    DragHandler {
        id: drag
        target: null
        dragThreshold: 10
        onActiveTranslationChanged: if (active) swipe.dragTo(activeTranslation.x, activeTranslation.y)
        onActiveChanged: if (!active) swipe.release()
    }
}
