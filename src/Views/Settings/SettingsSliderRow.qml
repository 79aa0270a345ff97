import QtQuick
import Corvane

// A settings row with a continuous slider and its value as text, formatted
// printf-style in the C locale. Every position the thumb passes is reported.
Item {
    id: row
    property string title
    property string subtitle
    property real value
    property real from
    property real to
    property string format
    signal moved(real value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, slider.implicitHeight) + 8

    SettingText {
        id: texts
        anchors.left: parent.left
        anchors.right: slider.left
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        subtitle: row.subtitle
    }
    TLSlider {
        id: slider
        objectName: "slider"
        anchors.right: valueText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 160
        from: row.from
        to: row.to
        value: row.value
        onMoved: v => row.moved(v)
    }
    Text {
        id: valueText
        objectName: "valueText"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        horizontalAlignment: Text.AlignRight
        text: SettingsFormat.number(row.format, row.value)
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.family: "monospace"
        color: TL.textSecondary
    }
}
