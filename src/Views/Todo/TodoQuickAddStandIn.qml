import QtQuick
import Corvane

// The one-line entry where a todo is typed and Return submits it. It reports
// the text and the submission; the caller decides what they become.
Rectangle {
    id: field
    property string text
    property string placeholder
    signal textEdited(string value)
    signal submit

    height: input.implicitHeight + 20
    radius: 12
    color: Qt.rgba(0.96, 0.96, 0.96, 1)
    border.width: 1
    border.color: TL.fade(TL.lagoon, 0.22)

    Text {
        id: plus
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: Symbols.glyph("plus.circle.fill")
        font.family: Symbols.fontFamily
        font.pixelSize: 16
        color: TL.lagoon
    }
    TextInput {
        id: input
        objectName: "quickAddInput"
        anchors.left: plus.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: field.text
        onTextEdited: field.textEdited(text)
        onAccepted: field.submit()
        font.pixelSize: 13
        color: TL.textPrimary
        clip: true
        selectByMouse: true
        Text {
            visible: input.text.length === 0
            text: field.placeholder
            font: input.font
            color: TL.textSecondary
        }
    }
}
