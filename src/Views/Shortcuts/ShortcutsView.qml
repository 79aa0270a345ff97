pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvane

// The shortcuts page: the user's scripts from the shortcuts folder, at most two
// of them chosen for the island, run from here with their outcome shown, and
// where the list came from and what went wrong while listing it.
Item {
    id: shortcutsPage
    required property AppState appState
    required property AppSettings appSettings
    // Adding, removing or taking a shortcut off the island makes the rows and
    // chips anew: the keyboard goes back to the row of this key, or to the chip
    // at this place, once they are made. Cleared right after.
    property string keyboardRow
    property int keyboardChip: -1
    function keepKeyboard(row, chip) {
        keyboardRow = row
        keyboardChip = chip
        Qt.callLater(shortcutsPage.forgetKeyboard)
    }
    function forgetKeyboard() {
        keyboardRow = ""
        keyboardChip = -1
    }

    ShortcutsViewModel {
        id: shortcuts
        settings: shortcutsPage.appSettings
    }
    Component.onCompleted: shortcuts.refresh(false)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TLSectionHeader {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    settings: shortcutsPage.appSettings
                    title: qsTr("快捷指令")
                    subtitle: qsTr("把常用快捷指令放到灵动岛里，之后就能更快打开。点整行添加或移除，右侧可直接运行。")
                }
                Item {
                    objectName: "shortcutsRefreshButton"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: refreshRow.implicitWidth
                    implicitHeight: refreshRow.implicitHeight
                    enabled: !shortcuts.isLoading
                    opacity: refreshArea.pressed ? 0.6 : 1
                    Row {
                        id: refreshRow
                        spacing: 4
                        BusyDots {
                            visible: shortcuts.isLoading
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: qsTr("刷新")
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: TL.accent
                        }
                    }
                    TLClickArea {
                        id: refreshArea
                        anchors.fill: parent
                        focusRadius: 6
                        onActivated: shortcuts.refresh(true)
                    }
                }
            }

            // The names chosen for the island.
            Section {
                title: qsTr("灵动岛中的快捷指令")
                TLCard {
                    width: parent.width
                    implicitHeight: islandColumn.implicitHeight + 2 * padding
                    Column {
                        id: islandColumn
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            width: parent.width
                            Column {
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    objectName: "shortcutsIslandHeadline"
                                    text: shortcuts.chosenNames.length > 0
                                          ? qsTr("已放入 %1 个").arg(shortcuts.chosenNames.length)
                                          : qsTr("还没有放入灵动岛")
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: TL.textPrimary
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: qsTr("从下面选择 1 到 2 个常用操作，之后就能在灵动岛里更快打开。")
                                    font.pixelSize: 12
                                    color: TL.textSecondary
                                }
                            }
                            Rectangle {
                                objectName: "shortcutsIslandCounter"
                                property alias text: counterText.text
                                implicitWidth: counterText.implicitWidth + 20
                                implicitHeight: counterText.implicitHeight + 8
                                radius: height / 2
                                color: TL.pillGray
                                Text {
                                    id: counterText
                                    anchors.centerIn: parent
                                    text: shortcuts.chosenNames.length + "/2"
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: TL.textSecondary
                                }
                            }
                        }
                        Row {
                            visible: shortcuts.chosenNames.length > 0
                            spacing: 8
                            Repeater {
                                model: shortcuts.chosenNames
                                delegate: Rectangle {
                                    id: chip
                                    required property string modelData
                                    required property int index
                                    objectName: "shortcutsChip"
                                    Component.onCompleted: {
                                        if (chip.index === shortcutsPage.keyboardChip)
                                            chipRemove.takeKeyboard()
                                    }
                                    implicitWidth: chipRow.implicitWidth + 20
                                    implicitHeight: chipRow.implicitHeight + 14
                                    radius: 8
                                    color: TL.accentSoft
                                    Row {
                                        id: chipRow
                                        anchors.centerIn: parent
                                        spacing: 6
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: chip.modelData
                                            textFormat: Text.PlainText
                                            font.pixelSize: 12
                                            font.weight: Font.Medium
                                            color: TL.textPrimary
                                        }
                                        GlyphButton {
                                            objectName: "shortcutsChipRun"
                                            anchors.verticalCenter: parent.verticalCenter
                                            symbol: "play.fill"
                                            size: 10
                                            tint: TL.accent
                                            help: qsTr("运行")
                                            onClicked: shortcuts.run(chip.modelData)
                                        }
                                        GlyphButton {
                                            id: chipRemove
                                            objectName: "shortcutsChipRemove"
                                            anchors.verticalCenter: parent.verticalCenter
                                            symbol: "xmark.circle.fill"
                                            size: 13
                                            tint: TL.fade(TL.textSecondary, 0.7)
                                            onClicked: {
                                                // The chip after it takes its place, or the one before.
                                                if (chipRemove.hasKeyboard)
                                                    shortcutsPage.keepKeyboard("", Math.min(chip.index, shortcuts.chosenNames.length - 2))
                                                shortcuts.remove(chip.modelData)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Footnote { text: qsTr("建议只保留 1 到 2 个最常用的操作，这样会更清爽。") }
            }

            // Every listed shortcut.
            Section {
                title: qsTr("可用的快捷指令")
                TLCard {
                    width: parent.width
                    implicitHeight: availableBox.implicitHeight + 2 * padding
                    Item {
                        id: availableBox
                        readonly property bool loading: shortcuts.isLoading && shortcuts.availableCount === 0
                        readonly property bool listing: shortcuts.availableCount > 0
                        width: parent.width
                        implicitHeight: loading ? loadingRow.implicitHeight + 24
                                        : listing ? listColumn.implicitHeight
                                        : emptyBox.implicitHeight
                        Row {
                            id: loadingRow
                            objectName: "shortcutsLoadingRow"
                            visible: availableBox.loading
                            x: 12
                            y: 12
                            spacing: 8
                            BusyDots { anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: qsTr("正在从系统枚举快捷指令…")
                                font.pixelSize: 13
                                color: TL.textSecondary
                            }
                        }
                        Column {
                            id: listColumn
                            objectName: "shortcutsList"
                            visible: availableBox.listing
                            width: parent.width
                            Repeater {
                                model: shortcuts.rows
                                delegate: ShortcutRow {
                                    width: listColumn.width
                                    viewModel: shortcuts
                                    keyboardKey: shortcutsPage.keyboardRow
                                    onToggledByKeyboard: key => shortcutsPage.keepKeyboard(key, -1)
                                }
                            }
                        }
                        Rectangle {
                            id: emptyBox
                            objectName: "shortcutsEmptyBox"
                            visible: !availableBox.loading && !availableBox.listing
                            width: parent.width
                            implicitHeight: emptyColumn.implicitHeight + 36
                            radius: 12
                            color: Qt.rgba(0.965, 0.965, 0.965, 1)
                            Column {
                                id: emptyColumn
                                x: 18
                                y: 18
                                width: parent.width - 36
                                spacing: 6
                                Text {
                                    text: qsTr("还没有可用的快捷指令")
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: TL.textPrimary
                                }
                                Text {
                                    objectName: "shortcutsEmptyHint"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: qsTr("把可执行的脚本放进快捷指令文件夹（%1，只有你自己可写），之后就能在这里添加。放好后点「刷新」重新扫描。")
                                          .arg(shortcuts.folder)
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: TL.textSecondary
                                }
                                Item { width: 1; height: 4 }
                                TLPrimaryButton {
                                    objectName: "shortcutsOpenFolder"
                                    compact: true
                                    title: qsTr("打开快捷指令文件夹")
                                    onClicked: shortcuts.openFolder()
                                }
                                TextEdit {
                                    objectName: "shortcutsOpenFolderFailed"
                                    visible: shortcuts.openFolderMessage.length > 0
                                    width: parent.width
                                    wrapMode: TextEdit.Wrap
                                    readOnly: true
                                    selectByMouse: true
                                    text: shortcuts.openFolderMessage
                                    textFormat: TextEdit.PlainText
                                    font.pixelSize: 12
                                    color: TL.dangerText
                                }
                            }
                        }
                    }
                }
                Footnote {
                    objectName: "shortcutsSourceFootnote"
                    text: qsTr("把最常用的加入灵动岛，需要时也可以直接运行。来源：") + shortcuts.sourceHint
                }
            }

            Text {
                objectName: "shortcutsRunMessage"
                visible: shortcuts.hasRunMessage
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: shortcuts.runMessage
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: TL.accent
            }

            Section {
                objectName: "shortcutsTipSection"
                // Only an error has something to say under it.
                visible: shortcuts.hasLoadError
                title: qsTr("提示")
                Rectangle {
                    objectName: "shortcutsErrorBox"
                    visible: shortcuts.hasLoadError
                    width: parent.width
                    implicitHeight: errorColumn.implicitHeight + 32
                    radius: 12
                    color: TL.dangerBg
                    border.width: 1
                    border.color: TL.fade(TL.dangerText, 0.15)
                    Column {
                        id: errorColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        Text {
                            objectName: "shortcutsErrorTitle"
                            text: shortcuts.availableCount === 0 ? qsTr("暂时没能载入快捷指令") : qsTr("枚举时有部分问题")
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: TL.dangerText
                        }
                        TextEdit {
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: shortcuts.loadError
                            textFormat: TextEdit.PlainText
                            font.family: "monospace"
                            font.pixelSize: 12
                            color: TL.fade(TL.dangerText, 0.88)
                        }
                    }
                }
            }
        }
    }

    component Section: ColumnLayout {
        id: section
        property string title
        default property alias body: holder.data
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: section.title
            font.pixelSize: 13
            font.weight: Font.Medium
            color: TL.textSecondary
        }
        // A positioner, not a layout: it follows its children's heights as they
        // change (a nested layout here kept the first, smaller ones).
        Column {
            id: holder
            Layout.fillWidth: true
            spacing: 8
        }
    }

    component Footnote: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: TL.textSecondary
    }

    component BusyDots: Row {
        spacing: 3
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                width: 5
                height: 5
                radius: 2.5
                color: TL.accent
                opacity: 0.35 + 0.25 * index
            }
        }
    }

    component GlyphButton: Text {
        id: glyphButton
        property string symbol
        property int size: 12
        property color tint: TL.textSecondary
        property string help
        signal clicked
        text: Symbols.glyph(symbol)
        font.family: Symbols.fontFamily
        font.pixelSize: size
        color: tint
        opacity: glyphArea.pressed ? 0.6 : 1
        readonly property bool hasKeyboard: glyphArea.activeFocus
        function takeKeyboard() {
            glyphArea.forceActiveFocus(Qt.TabFocusReason)
        }
        TLClickArea {
            id: glyphArea
            anchors.fill: parent
            anchors.margins: -3
            hoverEnabled: true
            onActivated: glyphButton.clicked()
        }
        IslandToolTip {
            visible: glyphButton.help.length > 0 && glyphArea.containsMouse
            text: glyphButton.help
        }
    }

    // One listed shortcut: the whole row adds it to the island or removes it;
    // the two buttons on the right run it and do the same.
    component ShortcutRow: Item {
        id: row
        required property var modelData
        required property ShortcutsViewModel viewModel
        // The key of the row whose toggle takes the keyboard when it is made.
        property string keyboardKey
        signal toggledByKeyboard(string key)
        objectName: "shortcutsRow"
        implicitHeight: rowLayout.implicitHeight + 20
        Component.onCompleted: {
            if (row.keyboardKey.length > 0 && row.keyboardKey === row.modelData.key)
                toggleArea.forceActiveFocus(Qt.TabFocusReason)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.viewModel.toggle(row.modelData.name)
        }
        RowLayout {
            id: rowLayout
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                text: Symbols.glyph("bolt.horizontal.circle.fill")
                font.family: Symbols.fontFamily
                font.pixelSize: 20
                color: TL.accent
            }
            Column {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    width: parent.width
                    text: row.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textPrimary
                }
                Text {
                    text: row.modelData.sourceLabel
                    font.pixelSize: 11
                    color: TL.textSecondary
                }
            }
            Text {
                objectName: "shortcutsRowRun"
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: qsTr("运行")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: TL.textSecondary
                TLClickArea {
                    id: runArea
                    anchors.fill: parent
                    anchors.margins: -4
                    // Around the area, a little clear of the word.
                    ringAround: runArea
                    focusRadius: 6
                    onActivated: row.viewModel.run(row.modelData.name)
                }
            }
            Text {
                objectName: "shortcutsRowToggle"
                text: row.modelData.chosen ? qsTr("移除") : qsTr("添加")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: TL.accent
                TLClickArea {
                    id: toggleArea
                    anchors.fill: parent
                    anchors.margins: -4
                    ringAround: toggleArea
                    focusRadius: 6
                    onActivated: {
                        if (toggleArea.activeFocus)
                            row.toggledByKeyboard(row.modelData.key)
                        row.viewModel.toggle(row.modelData.name)
                    }
                }
            }
        }
        Rectangle {
            objectName: "shortcutsRowDivider"
            visible: row.modelData.divider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: TL.divider
            opacity: 0.5
        }
    }
}
