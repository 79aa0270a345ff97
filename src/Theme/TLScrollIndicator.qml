import QtQuick

// A scroll indicator: a thin capsule sized and placed by the flickable's visible
// area, at its trailing edge for a page (dark, for the main window) or along its
// bottom edge for a strip that scrolls sideways; shown only when the content
// overflows.
Item {
    id: indicator
    required property Flickable flickable
    property bool horizontal: false
    property color restColor: Qt.rgba(0, 0, 0, 0.18)
    property color movingColor: Qt.rgba(0, 0, 0, 0.32)

    readonly property real ratio: horizontal ? flickable.visibleArea.widthRatio : flickable.visibleArea.heightRatio
    readonly property real position: horizontal ? flickable.visibleArea.xPosition : flickable.visibleArea.yPosition
    readonly property real track: horizontal ? width : height

    width: 6
    height: 6
    anchors.top: horizontal ? undefined : flickable.top
    anchors.bottom: flickable.bottom
    anchors.left: horizontal ? flickable.left : undefined
    anchors.right: flickable.right
    anchors.margins: 3
    visible: ratio < 1

    Rectangle {
        readonly property real length: Math.max(24, indicator.ratio * indicator.track)
        readonly property real offset: Math.max(0, Math.min(indicator.position * indicator.track,
                                                            indicator.track - length))
        x: indicator.horizontal ? offset : 0
        y: indicator.horizontal ? 0 : offset
        width: indicator.horizontal ? length : indicator.width
        height: indicator.horizontal ? indicator.height : length
        radius: Math.min(width, height) / 2
        color: indicator.flickable.moving ? indicator.movingColor : indicator.restColor
    }
}
