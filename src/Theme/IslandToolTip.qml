import QtQuick
import Corvane

// The tooltip of an island control: a dark chip with a hairline edge and plain
// text, centred above its control (below it when the window has no room above).
// Declare it inside the control and bind `visible` to the control's hover.
// The chip (TLToolTipChip.qml) is made when the tooltip first shows: a view
// whose tooltips never show makes none.
TLItemChild {
    id: tip

    property string text
    property bool visible: false
    property int delay: 600
    property real margins: 4
    property real leftPadding: 8
    property real rightPadding: 8
    property real topPadding: 4
    property real bottomPadding: 4
    property font font: Qt.font({ pixelSize: 11, weight: Font.Medium })
    // Where the chip sits, in its control's coordinates.
    property real x: parent ? Math.round((parent.width - width) / 2) : 0
    property real y: -height - 4

    // The chip once made (not typed: its file names this one's type), its size,
    // whether it is open, and its background.
    property var chip: null
    readonly property real width: chip ? chip.width : 0
    readonly property real height: chip ? chip.height : 0
    readonly property bool opened: chip ? chip.opened : false
    readonly property Item background: chip ? chip.background : null

    onVisibleChanged: make()
    Component.onCompleted: make()

    function make() {
        if (!tip.visible || tip.chip || !tip.parent)
            return
        const component = Qt.createComponent(Qt.resolvedUrl("TLToolTipChip.qml"))
        tip.chip = component.createObject(tip.parent, { host: tip })
        tip.chip.follow()
    }
}
