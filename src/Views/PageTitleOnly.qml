import QtQuick
import Corvane

// A page still to be built: its title alone.
Item {
    id: titlePage
    required property string title

    Text {
        objectName: "pageTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 32
        text: titlePage.title
        textFormat: Text.PlainText
        font.pixelSize: 26
        font.weight: Font.Bold
        color: TL.textPrimary
    }
}
