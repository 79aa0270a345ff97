import QtQuick
import Corvane

// The main window's frame; its pages fill in here.
Item {
    id: window
    property string page: "home"
    implicitWidth: TL.windowMinWidth
    implicitHeight: TL.windowMinHeight

    TLContentBackground {
        anchors.fill: parent
    }
}
