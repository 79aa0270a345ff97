import QtQuick
import Corvane

// The quick note's text area: a rich TextEdit on the dark card, white 13-pt
// text on a clear background, scrolling with a thin bar. It keeps no state of
// its own: the card's editor context follows its cursor, selection and focus,
// reads and replaces its text and applies the styles. Pastes go through the
// context (text with bold, italic and underline only); a middle click, which
// would paste the X selection unfiltered, is taken here and does nothing.
Item {
    id: editor
    required property RichNoteEditorContext context
    readonly property alias textItem: edit

    Binding { target: editor.context; property: "textDocument"; value: edit.textDocument }
    Binding { target: editor.context; property: "cursorPosition"; value: edit.cursorPosition }
    Binding { target: editor.context; property: "selectionStart"; value: edit.selectionStart }
    Binding { target: editor.context; property: "selectionEnd"; value: edit.selectionEnd }
    Binding { target: editor.context; property: "editing"; value: edit.activeFocus }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: edit.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: false

        function ensureVisible(r) {
            if (contentY >= r.y)
                contentY = r.y
            else if (contentY + height <= r.y + r.height)
                contentY = r.y + r.height - height
        }

        TextEdit {
            id: edit
            objectName: "quickNoteTextEdit"
            width: flick.width
            height: Math.max(flick.height, implicitHeight)
            leftPadding: 6
            rightPadding: 6
            topPadding: 8
            bottomPadding: 8
            textFormat: TextEdit.RichText
            readOnly: editor.context.readOnly
            wrapMode: TextEdit.Wrap
            color: "white"
            font.pixelSize: 13
            selectByMouse: true
            persistentSelection: true
            selectionColor: Qt.rgba(0.35, 0.6, 1, 0.55)
            selectedTextColor: "white"
            onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Paste)) {
                    editor.context.paste()
                    event.accepted = true
                }
            }
        }
        // Only a note taller than its area takes the wheel; over a short one
        // the wheel goes on to the card strip.
        WheelHandler {
            enabled: flick.contentHeight > flick.height + 1
            onWheel: event => {
                flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height,
                                                      flick.contentY - event.angleDelta.y / 4))
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.MiddleButton
    }
    Rectangle {
        visible: flick.contentHeight > flick.height + 1
        anchors.right: parent.right
        anchors.rightMargin: 2
        width: 3
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.3)
        y: flick.height * flick.contentY / Math.max(1, flick.contentHeight)
        height: Math.max(12, flick.height * flick.height / Math.max(1, flick.contentHeight))
    }
}
