import QtQuick
import Corvane

// Text filled with the accent gradient, leading to trailing (the about page's
// title and tags, the selected sidebar symbol).
Item {
    id: gradientText
    property alias text: label.text
    property alias font: label.font
    property var colors: TL.accentColors

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // Without shader effects the text is drawn in the gradient's middle colour.
        visible: !TL.shaderEffects
        color: gradientText.colors[1] // qmllint disable type
    }
    TLLinearGradient {
        anchors.fill: parent
        visible: TL.shaderEffects
        source: label
        cached: true
        start: Qt.point(0, 0)
        end: Qt.point(width, 0)
        // Qt 6.4's qmllint does not know that a QVariantList reaches QML as an array.
        gradient: Gradient {
            GradientStop { position: 0.0; color: gradientText.colors[0] } // qmllint disable type
            GradientStop { position: 0.5; color: gradientText.colors[1] } // qmllint disable type
            GradientStop { position: 1.0; color: gradientText.colors[2] } // qmllint disable type
        }
    }
}
