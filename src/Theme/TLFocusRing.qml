import QtQuick
import Corvane

// The lagoon ring around the control it is put in while that control has the
// keyboard. Set `radius` to follow the control's corners.
Rectangle {
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    color: "transparent"
    border.color: TL.lagoon
    border.width: 1.5
    visible: parent !== null && parent.activeFocus
}
