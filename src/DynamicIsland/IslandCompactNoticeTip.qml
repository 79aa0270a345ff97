import QtQuick
import Corvane

// The pill's tool tip while it shows a notice: how to put the notice away. It
// hangs in the hover strip under the capsule, the only room the collapsed window
// has. A file of its own, loaded by address: the tool tip's template module then
// loads when a notice first shows, not with every pill.
Item {
    id: host
    property bool hovered: false
    // From the capsule's bottom edge to the top of the tip.
    property real gap: 2

    IslandToolTip {
        objectName: "compactNoticeTip"
        visible: host.hovered
        text: qsTr("中键单击可关闭这条通知")
        margins: 0
        topPadding: 2
        bottomPadding: 2
        font.pixelSize: 10
        y: host.height + host.gap
    }
}
