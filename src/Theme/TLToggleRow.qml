import QtQuick
import Corvane

// A settings row: optional symbol, title, optional subtitle and a small switch.
// Only the switch toggles; `toggled(checked)` hands the new value to the caller.
Item {
    id: row
    property string title
    property string subtitle
    property string icon
    property bool isOn: false
    signal toggled(bool checked)

    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight) + 18
    implicitWidth: 320

    Text {
        id: symbol
        visible: row.icon.length > 0
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? 24 : 0
        horizontalAlignment: Text.AlignHCenter
        text: Symbols.glyph(row.icon)
        font.family: Symbols.fontFamily
        font.pixelSize: 14
        color: TL.lagoon
    }
    Column {
        id: texts
        anchors.left: symbol.visible ? symbol.right : parent.left
        anchors.leftMargin: symbol.visible ? 12 : 0
        anchors.right: toggle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: TL.textPrimary
        }
        Text {
            visible: row.subtitle.length > 0
            width: parent.width
            text: row.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: TL.textSecondary
        }
    }
    TLSwitch {
        id: toggle
        objectName: "toggleSwitch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        isOn: row.isOn
        onToggled: checked => row.toggled(checked)
    }
}
