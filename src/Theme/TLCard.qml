import QtQuick
import Corvane

// The white rounded card of a page section. It takes the whole width offered;
// its content hugs the leading edge.
Item {
    id: card
    property real padding: 18
    property bool showShadow: true
    property bool elevated: false
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    // The shadow, painted where the scene graph runs no shader effect.
    TLSoftShadow {
        anchors.fill: face
        anchors.margins: -blur
        visible: card.showShadow && !TL.shaderEffects
        blur: 16
        radius: TL.cardRadius
        offset: Qt.point(0, 6)
        color: Qt.rgba(0, 0, 0, 0.06)
    }
    TLGradientShape {
        id: face
        anchors.fill: parent
        radius: TL.cardRadius
        fillColors: [TL.card]
        // Qt 6.4's qmllint does not know that a QVariantList reaches QML as an array.
        strokeColors: TL.spectrumColors.map(c => TL.fade(c, card.elevated ? 0.55 : 0.28)) // qmllint disable type
        strokeWidth: 1
        layer.enabled: card.showShadow && TL.shaderEffects
        layer.effect: TLDropShadow {
            horizontalOffset: 0
            verticalOffset: 6
            radius: 16
            samples: 33
            cached: true
            color: Qt.rgba(0, 0, 0, 0.06)
        }
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
