import QtQuick

// A page's vertical scroll indicator: a thin dark capsule at the trailing edge,
// sized and placed by the flickable's visible area; shown only when the content
// is taller than the page.
Item {
    id: indicator
    required property Flickable flickable
    width: 6
    anchors.top: flickable.top
    anchors.bottom: flickable.bottom
    anchors.right: flickable.right
    anchors.margins: 3
    visible: flickable.visibleArea.heightRatio < 1

    Rectangle {
        width: parent.width
        radius: width / 2
        y: indicator.flickable.visibleArea.yPosition * indicator.height
        height: Math.max(24, indicator.flickable.visibleArea.heightRatio * indicator.height)
        color: Qt.rgba(0, 0, 0, indicator.flickable.moving ? 0.32 : 0.18)
    }
}
