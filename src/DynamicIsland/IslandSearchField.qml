import QtQuick
import Corvane

// A search field of the island: a dim capsule with a magnifier and plain text
// input. While it has keyboard focus the island is in text editing (so the
// panel may take the keyboard and a pointer leaving does not close it); losing
// focus, or going away with it, ends the editing.
Rectangle {
    id: field
    required property AppState appState
    property alias text: input.text
    property string placeholder
    readonly property alias editing: input.activeFocus

    implicitWidth: 200
    implicitHeight: input.implicitHeight + 14
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.08)

    function beginEditing() {
        field.appState.islandTextEditing = true
        input.forceActiveFocus()
    }

    Text {
        id: magnifier
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: Symbols.glyph("magnifyingglass")
        font.family: Symbols.fontFamily
        font.pixelSize: 13
        color: Qt.rgba(1, 1, 1, 0.4)
    }
    // Takes the press first: the island must accept the keyboard before the
    // input can have it.
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            field.beginEditing()
            mouse.accepted = false
        }
    }
    TextInput {
        id: input
        objectName: "islandSearchInput"
        anchors.left: magnifier.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 13
        color: "white"
        selectionColor: Qt.rgba(0, 0.73, 1, 0.5)
        selectByMouse: true
        clip: true
        // Tab moves between the island's fields and menu buttons, and back.
        activeFocusOnTab: true
        onActiveFocusChanged: field.appState.islandTextEditing = activeFocus
        Keys.onEscapePressed: input.focus = false
    }
    Text {
        anchors.left: input.left
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length === 0
        text: field.placeholder
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Qt.rgba(1, 1, 1, 0.35)
    }
    Component.onDestruction: {
        if (input.activeFocus)
            field.appState.islandTextEditing = false
    }
}
