import QtQuick
import Corvane

// A small on/off switch drawn from the tokens. It only shows `isOn`; a click asks
// for the other value through `toggled(checked)`, and the owner decides, so the
// switch never drifts from the setting it shows. Tab reaches it (a lagoon ring
// shows it has the keyboard), and Space, Return or Enter asks for the other value.
Item {
    id: control
    property bool isOn: false
    signal toggled(bool checked)

    implicitWidth: 38
    implicitHeight: 22
    activeFocusOnTab: true
    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(control)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                control.toggled(!control.isOn)
            event.accepted = true
        }
    }

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: control.isOn ? TL.lagoon : TL.pillGray
        border.width: control.isOn ? 0 : 1
        border.color: TL.divider
        Behavior on color { ColorAnimation { duration: 160 } }
    }
    Rectangle {
        id: knob
        width: control.height - 4
        height: width
        radius: width / 2
        y: 2
        x: control.isOn ? control.width - width - 2 : 2
        color: "white"
        border.width: 1
        border.color: TL.divider
        Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }
    TLFocusRing {
        radius: height / 2
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: control.toggled(!control.isOn)
    }
}
