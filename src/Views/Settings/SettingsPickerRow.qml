import QtQuick
import Corvane

// A settings row with segments on the right. Pressing the segment already shown
// reports nothing, so a re-tap writes nothing and no hook runs.
Item {
    id: row
    property string title
    property string subtitle
    property var options: []
    property var value
    property real verticalPadding: 8
    property real spacing: 8
    property real segmentsMinimumWidth: 0
    signal picked(var value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, segments.implicitHeight) + 2 * verticalPadding

    SettingText {
        id: texts
        anchors.left: parent.left
        anchors.right: segments.left
        anchors.rightMargin: row.spacing + 12
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        subtitle: row.subtitle
    }
    TLSegmented {
        id: segments
        objectName: "segments"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(implicitWidth, row.segmentsMinimumWidth)
        options: row.options
        selection: row.value
        onSelected: picked => {
            if (picked !== row.value)
                row.picked(picked)
        }
    }
}
