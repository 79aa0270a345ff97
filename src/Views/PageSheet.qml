import QtQuick
import Corvane

// A modal sheet over the page: the page behind is dimmed and takes no input,
// neither clicks and wheel turns nor the pointer's hover; the sheet sits centred
// at its own width, its height following the content unless `sheetHeight` is
// set.
Item {
    id: sheet
    property real sheetWidth: 360
    // Negative: as high as the content.
    property real sheetHeight: -1
    property real padding: 24
    property color sheetColor: TL.bg
    property bool shown: false
    default property alias content: body.data
    // A click on the dimmed page around the sheet.
    signal outsideClicked

    anchors.fill: parent
    visible: shown
    z: 100

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea {
            objectName: "sheetOutside"
            anchors.fill: parent
            // Takes the hover too: rows behind must not light up under the sheet.
            hoverEnabled: true
            onClicked: sheet.outsideClicked()
            onWheel: wheel => wheel.accepted = true
        }
    }
    Rectangle {
        objectName: "sheetBody"
        anchors.centerIn: parent
        width: sheet.sheetWidth
        height: sheet.sheetHeight >= 0 ? sheet.sheetHeight : body.childrenRect.height + 2 * sheet.padding
        radius: 14
        color: sheet.sheetColor
        border.width: 1
        border.color: TL.divider
        clip: sheet.sheetHeight >= 0

        // A click on the sheet itself is no click outside.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
        Item {
            id: body
            anchors.fill: parent
            anchors.margins: sheet.padding
        }
    }
}
