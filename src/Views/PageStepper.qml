pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// A stepper of the pages: an optional label, then "−" and "+" that move the
// value one step inside [from, to]. The caller writes the value back on
// `stepped`, so a stored setting stays the one source of truth.
Row {
    id: stepper
    property string label
    property int value: 0
    property int from: 0
    property int to: 100
    property int step: 1
    signal stepped(int value)

    spacing: 8

    Text {
        visible: stepper.label.length > 0
        anchors.verticalCenter: parent.verticalCenter
        text: stepper.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: TL.textPrimary
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        StepButton {
            objectName: "stepDown"
            glyph: "−"
            enabled: stepper.value > stepper.from
            onClicked: stepper.stepped(Math.max(stepper.from, stepper.value - stepper.step))
        }
        Rectangle { width: 1; height: 22; color: TL.divider }
        StepButton {
            objectName: "stepUp"
            glyph: "+"
            enabled: stepper.value < stepper.to
            onClicked: stepper.stepped(Math.min(stepper.to, stepper.value + stepper.step))
        }
    }

    component StepButton: Rectangle {
        id: button
        property string glyph
        signal clicked
        width: 26
        height: 22
        // Over its neighbours, so that they do not cover its ring.
        z: area.activeFocus ? 1 : 0
        color: area.pressed ? TL.divider : TL.pillGray
        opacity: enabled ? 1 : 0.4
        Text {
            anchors.centerIn: parent
            text: button.glyph
            font.pixelSize: 14
            color: TL.textPrimary
        }
        TLClickArea {
            id: area
            anchors.fill: parent
            focusRadius: 3
            onActivated: button.clicked()
        }
    }
}
