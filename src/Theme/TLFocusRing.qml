import QtQuick
import Corvane

// The lagoon ring around the control it is put in while `owner` (that control,
// unless set) has the keyboard. Set `radius` to follow the control's corners.
Rectangle {
    property Item owner: parent
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    color: "transparent"
    border.color: TL.lagoon
    border.width: 1.5
    visible: owner !== null && owner.activeFocus
}
