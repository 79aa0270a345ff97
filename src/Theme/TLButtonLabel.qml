import QtQuick
import Corvane

// The label of the page buttons: the title on a rounded background.
Item {
    id: label
    property string title
    property int pixelSize: 13
    property int weight: Font.DemiBold
    property color textColor: TL.textPrimary
    property real paddingH: 16
    property real paddingV: 9
    property real radius: 11
    property var fillColors: [TL.pillGray]

    implicitWidth: text.implicitWidth + 2 * paddingH
    implicitHeight: text.implicitHeight + 2 * paddingV

    TLGradientShape {
        anchors.fill: parent
        radius: label.radius
        fillColors: label.fillColors
        fillStart: Qt.point(0, 1)
        fillEnd: Qt.point(1, 0)
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: label.title
        textFormat: Text.PlainText
        font.pixelSize: label.pixelSize
        font.weight: label.weight
        color: label.textColor
    }
}
