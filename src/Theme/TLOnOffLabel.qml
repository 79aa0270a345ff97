import QtQuick
import Corvane

// A status dot with "ON" or "OFF".
Row {
    id: label
    property bool isOn: false
    spacing: 6

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        radius: 4.5
        color: label.isOn ? TL.freeGreen : Qt.rgba(0.56, 0.56, 0.58, 0.35)
        layer.enabled: label.isOn && TL.shaderEffects
        layer.effect: TLGlow {
            radius: 4
            samples: 9
            cached: true
            color: TL.fade(TL.freeGreen, 0.5)
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.isOn ? qsTr("ON") : qsTr("OFF")
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: label.isOn ? TL.freeGreen : TL.textSecondary
    }
}
