import QtQuick
import Corvane

// A modal sheet over the page: the page behind is dimmed and takes no input;
// the sheet sits centred at its own width, its height following the content.
Item {
    id: sheet
    property real sheetWidth: 360
    property bool shown: false
    default property alias content: body.data

    anchors.fill: parent
    visible: shown
    z: 100

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea {
            anchors.fill: parent
            // Swallows clicks and wheel turns meant for the page behind.
            onWheel: (wheel) => wheel.accepted = true
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: sheet.sheetWidth
        height: body.childrenRect.height + 48
        radius: 14
        color: TL.bg
        border.width: 1
        border.color: TL.divider
        Item {
            id: body
            anchors.fill: parent
            anchors.margins: 24
        }
    }
}
