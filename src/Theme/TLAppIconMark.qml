// Bound: its shadow effect are made only in this file's context, so qmllint can check the ids they read.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The application icon as a decorative mark with a soft shadow.
Item {
    id: mark
    property real size: 48
    property bool showGlow: true
    readonly property var metrics: TL.appIconMark(size, showGlow)
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    BrandAppIconImage {
        id: icon
        anchors.fill: parent
        sourceSide: mark.metrics.sourceSide
        cornerRadius: mark.metrics.cornerRadius
        layer.enabled: TL.shaderEffects
        layer.effect: TLDropShadow {
            horizontalOffset: 0
            verticalOffset: mark.metrics.shadowOffsetY
            radius: mark.metrics.shadowRadius
            samples: Math.max(1, Math.round(2 * radius + 1))
            cached: true
            color: Qt.rgba(0, 0, 0, mark.metrics.shadowOpacity)
        }
    }
}
