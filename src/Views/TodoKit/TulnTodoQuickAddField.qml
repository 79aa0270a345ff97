import QtQuick
import Corvane

// The one-line entry at the top of a todo list. Return emits `submitted` and
// nothing else: the caller trims, checks, clears and moves focus as it needs.
// `editing` follows the input's keyboard focus; `beginEditing()` moves focus in.
// Tab reaches it only where `tabStop` is set.
Rectangle {
    id: field
    property alias text: input.text
    property int style: TulnTodoSurface.Style.mainWindow
    property string placeholder
    // Whether Tab stops at the input: the main window's page sets it; the
    // island's card, whose window takes the keyboard only on request, does not.
    property bool tabStop: false
    readonly property alias editing: input.activeFocus
    signal submitted
    // A press that is about to focus the input (a window that takes the keyboard
    // only on request asks for it here).
    signal editRequested

    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)
    readonly property bool island: palette.island

    function beginEditing() {
        field.editRequested()
        input.forceActiveFocus()
    }
    function endEditing() {
        input.focus = false
    }

    implicitWidth: 200
    implicitHeight: Math.max(input.implicitHeight, symbol.implicitHeight) + 2 * (island ? 5 : 10)
    radius: island ? 8 : 12
    color: palette.quickAddBackground

    TLGradientShape {
        visible: !field.island
        anchors.fill: parent
        radius: 12
        // Qt 6.4's qmllint does not know that a QVariantList reaches QML as an array.
        strokeColors: TL.spectrumColors.map(c => TL.fade(c, 0.22)) // qmllint disable type
        strokeWidth: 1
        strokeInside: true
    }
    Text {
        id: symbol
        anchors.left: parent.left
        anchors.leftMargin: field.island ? 6 : 12
        anchors.verticalCenter: parent.verticalCenter
        text: Symbols.glyph("plus.circle.fill")
        font.family: Symbols.fontFamily
        font.pixelSize: field.island ? 11 : 14
        color: field.island ? TL.fade(TL.palm, 0.9) : TL.lagoon
    }
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            field.beginEditing()
            mouse.accepted = false
        }
    }
    TextInput {
        id: input
        objectName: "todoQuickAddInput"
        anchors.left: symbol.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: field.island ? 6 : 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: field.island ? 11 : 13
        color: field.island ? "white" : TL.textPrimary
        selectionColor: TL.fade(TL.lagoon, 0.5)
        selectByMouse: true
        clip: true
        activeFocusOnTab: field.tabStop
        onAccepted: field.submitted()
        Keys.onEscapePressed: input.focus = false
    }
    Text {
        anchors.left: input.left
        anchors.right: input.right
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length === 0
        text: field.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: input.font.pixelSize
        color: field.island ? Qt.rgba(1, 1, 1, 0.35) : TL.fade(TL.textSecondary, 0.7)
    }
}
