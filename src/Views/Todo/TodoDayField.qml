import QtQuick
import Corvane

// A compact day picker: the long date between a step back and a step forward
// of one day, and a jump to today, each reached by Tab and pressed with
// Return, Enter or Space.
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
        TLClickArea {
            anchors.fill: parent
            onActivated: field.picked(field.page.shiftDayKey(field.dayKey, -1))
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
        TLClickArea {
            anchors.fill: parent
            onActivated: field.picked(field.page.shiftDayKey(field.dayKey, 1))
        }
    }
    Text {
        objectName: "dayToday"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("今天")
        font.pixelSize: 12
        color: TL.lagoon
        TLClickArea {
            anchors.fill: parent
            anchors.margins: -4
            focusRadius: 6
            onActivated: field.picked(field.page.shiftDayKey("", 0))
        }
    }
}
