import QtQuick
import Corvane

// A compact day picker: the long date between a step back and a step forward
// of one day, and a jump to today.
Row {
    id: field
    required property TodoPageModel page
    property string dayKey
    signal picked(string dayKey)

    spacing: 6
    Rectangle {
        objectName: "dayBack"
        width: 26
        height: 26
        radius: 13
        color: TL.pillGray
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph("chevron.left")
            font.family: Symbols.fontFamily
            font.pixelSize: 14
            color: TL.textPrimary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: field.picked(field.page.shiftDayKey(field.dayKey, -1))
        }
    }
    Text {
        objectName: "dayText"
        anchors.verticalCenter: parent.verticalCenter
        text: field.page.dateText(field.dayKey)
        font.pixelSize: 13
        color: TL.textPrimary
    }
    Rectangle {
        objectName: "dayForward"
        width: 26
        height: 26
        radius: 13
        color: TL.pillGray
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph("chevron.right")
            font.family: Symbols.fontFamily
            font.pixelSize: 14
            color: TL.textPrimary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: field.picked(field.page.shiftDayKey(field.dayKey, 1))
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("今天")
        font.pixelSize: 12
        color: TL.lagoon
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            onClicked: field.picked(field.page.shiftDayKey("", 0))
        }
    }
}
