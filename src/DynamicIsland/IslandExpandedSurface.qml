import QtQuick
import Corvane

// The expanded island's surface: its chrome inside the fused top outline. The
// shell with its cards is laid over it.
Item {
    id: surface
    property string backgroundStyle: "solid"
    property bool blurActive: false

    IslandPanelChrome {
        anchors.fill: parent
        style: surface.backgroundStyle
        blurActive: surface.blurActive
        bottomCornerRadius: 30
    }
}
