import QtQuick
import QtQuick.Controls.Basic
import Corvane

// The chips at the end of the todo page's title row: multi-select's actions
// while it is on; otherwise reorder, multi-select, the overflow menu and 新建.
Row {
    id: actions
    required property TodoPageModel page
    signal toggleNaturalLanguage
    signal openSyncSettings
    signal openAddSheet

    spacing: 6
    readonly property bool hasSelection: page.selectedIds.length > 0
    // The overflow menu's button, and whether the keyboard opened the menu (the
    // button takes the keyboard from Tab only): the keyboard goes back to it
    // from what the menu opened.
    readonly property Item overflowButton: overflow
    property bool overflowByKeyboard: false
    Connections {
        target: overflow.menu
        function onAboutToShow() {
            actions.overflowByKeyboard = overflow.activeFocus
        }
    }

    TLToolbarChip {
        objectName: "chipSelectAll"
        visible: actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("全选")
        onClicked: actions.page.selectAllVisible()
    }
    TLToolbarChip {
        objectName: "chipCompleteSelected"
        visible: actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("完成")
        isActive: actions.hasSelection
        enabled: actions.hasSelection
        opacity: actions.hasSelection ? 1 : 0.45
        onClicked: actions.page.completeSelected()
    }
    TLToolbarChip {
        objectName: "chipDeleteSelected"
        visible: actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("删除")
        isActive: actions.hasSelection
        accent: Qt.rgba(0.85, 0.25, 0.22, 1)
        enabled: actions.hasSelection
        opacity: actions.hasSelection ? 1 : 0.45
        onClicked: actions.page.deleteSelected()
    }
    TLToolbarChip {
        objectName: "chipCancelSelect"
        visible: actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("取消")
        onClicked: actions.page.cancelMultiSelect()
    }

    TLToolbarChip {
        objectName: "chipReorder"
        visible: !actions.page.multiSelectMode && actions.page.scopeSupportsReorder
        anchors.verticalCenter: parent.verticalCenter
        title: actions.page.reorderMode ? qsTr("完成排序") : qsTr("排序")
        isActive: actions.page.reorderMode
        accent: TL.sunset
        onClicked: actions.page.reorderMode = !actions.page.reorderMode
    }
    TLToolbarChip {
        objectName: "chipMultiSelect"
        visible: !actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        title: qsTr("多选")
        onClicked: actions.page.multiSelectMode = true
    }
    TLBorderlessMenu {
        id: overflow
        objectName: "todoOverflowMenu"
        visible: !actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        label: overflowLabel
        Action {
            text: qsTr("自然语言解析")
            onTriggered: actions.toggleNaturalLanguage()
        }
        Action {
            text: qsTr("同步设置")
            onTriggered: actions.openSyncSettings()
        }
    }
    TLPressable {
        objectName: "newTodoButton"
        visible: !actions.page.multiSelectMode
        anchors.verticalCenter: parent.verticalCenter
        pressScale: 0.96
        onClicked: actions.openAddSheet()
        Rectangle {
            width: newRow.implicitWidth + 28
            height: newRow.implicitHeight + 14
            radius: height / 2
            color: TL.lagoon
            Row {
                id: newRow
                anchors.centerIn: parent
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("plus")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 14
                    color: "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("新建")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
    }

    // Qt 6.4's Loader refuses bound components, so the menu's label is declared
    // here and reaches nothing outside itself.
    Component {
        id: overflowLabel
        Rectangle {
            implicitWidth: 30
            implicitHeight: 30
            radius: 15
            color: TL.fade(TL.pillGray, 0.7)
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph("ellipsis.circle")
                font.family: Symbols.fontFamily
                font.pixelSize: 17
                color: TL.textSecondary
            }
        }
    }
}
