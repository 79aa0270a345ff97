pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The flow preset sheet: one row per preset; a press stores it at once through
// the engine and the sheet stays until "完成".
PageSheet {
    id: flowSheet
    required property PomodoroPageModel page
    sheetWidth: 420
    onDismissRequested: flowSheet.shown = false

    Column {
        width: flowSheet.sheetWidth - 48
        spacing: 16
        Text { text: qsTr("配置流程"); font.pixelSize: 18; font.weight: Font.Bold; color: TL.textPrimary }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("选择专注节奏。休息阶段目前为建议提示，不影响当前计时器。")
            font.pixelSize: 12
            color: TL.textSecondary
        }
        Repeater {
            model: flowSheet.page.flowPresets
            delegate: Rectangle {
                id: presetRow
                required property var modelData
                objectName: "flowPreset_" + modelData.raw
                width: parent.width
                height: presetTexts.implicitHeight + 28
                radius: 12
                color: modelData.selected ? TL.accentSoft : TL.card
                border.width: 1
                border.color: modelData.selected ? TL.fade(TL.lagoon, 0.35) : TL.divider
                Text {
                    id: mark
                    x: 14
                    y: 16
                    text: Symbols.glyph(presetRow.modelData.selected ? "checkmark.circle.fill" : "circle")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 16
                    color: presetRow.modelData.selected ? TL.lagoon : TL.textSecondary
                }
                Column {
                    id: presetTexts
                    anchors.left: mark.right
                    anchors.leftMargin: 12
                    y: 14
                    spacing: 4
                    Text { text: presetRow.modelData.title; font.pixelSize: 14; font.weight: Font.DemiBold; color: TL.textPrimary }
                    Text { text: presetRow.modelData.subtitle; font.pixelSize: 12; color: TL.textSecondary }
                }
                TLClickArea {
                    anchors.fill: parent
                    focusRadius: presetRow.radius + 3
                    onActivated: flowSheet.page.setFlowPreset(presetRow.modelData.raw)
                }
            }
        }
        Item {
            width: parent.width
            height: doneButton.height
            TLPrimaryButton {
                id: doneButton
                objectName: "flowDone"
                anchors.right: parent.right
                title: qsTr("完成")
                onClicked: flowSheet.shown = false
            }
        }
    }
}
