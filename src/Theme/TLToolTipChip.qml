import QtQuick
import Corvane

// The chip of an IslandToolTip, made the first time the tooltip shows: a dark
// chip with a hairline edge and plain text. What it says, where it sits and
// when it shows are the tooltip's (`host`). It is drawn over everything else in
// its control's window, as a child of the window's content item; placed when it
// shows, it flips to the other side of its control where the window has no room
// (above becomes below) and keeps `margins` from the window's edges.
Item {
    id: chip
    required property IslandToolTip host
    readonly property Item control: host.parent
    // Shown once the pointer has rested for the tooltip's delay; open once faded in.
    property bool wanted: false
    readonly property bool opened: wanted && opacity === 1
    readonly property alias background: fill
    // The control can be seen and used: a chip drawn over the whole window must
    // not stay for a control hidden or disabled with its part of the window (the
    // open island's bar, kept built but inert under the pill).
    readonly property bool controlLive: control !== null && control.visible && control.enabled
    onControlLiveChanged: follow()

    parent: control ? control.Window.contentItem : null
    z: 1000000
    width: Math.min(240, label.implicitWidth + host.leftPadding + host.rightPadding)
    height: label.implicitHeight + host.topPadding + host.bottomPadding
    opacity: wanted ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: IslandTheme.fadeQuickMs() } }

    Rectangle {
        id: fill
        objectName: "islandToolTipBackground"
        anchors.fill: parent
        radius: 7
        color: IslandTheme.tooltipFill
        border.width: 1
        border.color: IslandTheme.tooltipBorder
    }
    Text {
        id: label
        x: chip.host.leftPadding
        y: chip.host.topPadding
        width: chip.width - chip.host.leftPadding - chip.host.rightPadding
        text: chip.host.text
        textFormat: Text.PlainText
        font: chip.host.font
        color: IslandTheme.tooltipText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    Timer {
        id: rest
        interval: chip.host.delay
        onTriggered: chip.show()
    }
    Connections {
        target: chip.host
        function onVisibleChanged() { chip.follow() }
    }

    // Called by the tooltip once it holds this chip (where the chip sits may
    // depend on its size), and whenever the tooltip shows or hides.
    function follow() {
        if (!host.visible || !controlLive || !parent) {
            rest.stop()
            wanted = false
        } else if (host.delay > 0) {
            rest.restart()
        } else {
            show()
        }
    }
    function show() {
        const m = host.margins
        const at = control.mapToItem(parent, host.x, host.y)
        let top = at.y
        if (top < m || top + height > parent.height - m) {
            // Mirrored about the control's middle.
            const flipped = control.mapToItem(parent, host.x, control.height - host.y - height).y
            if (flipped >= m && flipped + height <= parent.height - m)
                top = flipped
        }
        x = Math.max(m, Math.min(at.x, parent.width - width - m))
        y = Math.max(m, Math.min(top, parent.height - height - m))
        wanted = true
    }
}
