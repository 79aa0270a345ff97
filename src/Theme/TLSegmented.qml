// Bound: its delegates are made only in this file's context, so qmllint can check the ids they read.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// A pill-shaped picker with a sliding gradient thumb. `options` is a list of
// {value, label}; `selection` belongs to the caller, who is told through
// `selected(value)` (also when the selected segment is pressed again). Tab
// reaches it (a lagoon ring shows it has the keyboard); ← and → pick the
// segment beside the selected one.
Item {
    id: control
    property var options: []
    property var selection
    signal selected(var value)

    activeFocusOnTab: true
    onActiveFocusChanged: if (activeFocus) TL.bringIntoView(control)
    Keys.onPressed: event => {
        const step = event.key === Qt.Key_Right ? 1 : event.key === Qt.Key_Left ? -1 : 0
        if (step === 0)
            return
        event.accepted = true
        const next = control.selectedIndex < 0 ? (step > 0 ? 0 : control.options.length - 1)
                                               : control.selectedIndex + step
        if (next >= 0 && next < control.options.length && next !== control.selectedIndex)
            control.selected(control.options[next].value)
    }

    readonly property int selectedIndex: options.findIndex(o => o.value === selection)
    // Segments share the width equally; the natural width gives each the room of
    // the widest label. Read through `count`, so it is taken again once the
    // segments exist (the row's own implicit width would depend on this width).
    readonly property real segmentNaturalWidth: {
        let widest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment)
                widest = Math.max(widest, segment.implicitWidth)
        }
        return widest
    }
    implicitHeight: row.implicitHeight + 6
    implicitWidth: segments.count * segmentNaturalWidth + Math.max(0, segments.count - 1) * row.spacing + 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TL.pillGray
    }
    // One thumb, moved between segments, so it slides from the old one to the new.
    TLGradientShape {
        id: thumb
        visible: control.selectedIndex >= 0
        // `count` makes the thumb find its segment once the repeater has made it.
        readonly property Item target: control.selectedIndex >= 0 && control.selectedIndex < segments.count
                                       ? segments.itemAt(control.selectedIndex) : null
        x: target ? row.x + target.x : 0
        y: row.y
        width: target ? target.width : 0
        height: row.height
        fillColors: TL.accentColors
        fillStart: Qt.point(0, 1)
        fillEnd: Qt.point(1, 0)
        Behavior on x { NumberAnimation { duration: 340; easing.type: Easing.OutCubic } }
        Behavior on width { NumberAnimation { duration: 340; easing.type: Easing.OutCubic } }
    }
    Row {
        id: row
        x: 3
        y: 3
        width: control.width - 6
        spacing: 2
        Repeater {
            id: segments
            model: control.options
            delegate: Item {
                id: segment
                required property var modelData
                required property int index
                width: control.options.length > 0
                       ? (row.width - row.spacing * (control.options.length - 1)) / control.options.length : 0
                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 14
                height: implicitHeight
                Text {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: segment.modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: segment.index === control.selectedIndex ? "white" : TL.textSecondary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: control.selected(segment.modelData.value)
                }
            }
        }
    }
    TLFocusRing {
        radius: height / 2
    }
}
