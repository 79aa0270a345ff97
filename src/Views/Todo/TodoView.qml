pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The todo page: the scope sidebar, the main column with header, search, quick
// add and the task list, and the detail panel while a todo is inspected. The
// lists, counts and actions live in TodoPageModel; this file keeps only what
// is typed and which sheet is open.
Item {
    id: todoPage
    objectName: "todoPage"
    required property AppState appState
    required property AppSettings appSettings

    property bool showAddSheet: false
    property bool showSyncSheet: false
    property bool showNLCreate: false
    property string quickDraft: ""
    property string nlDraft: ""
    property string toastMessage: ""
    readonly property color overdueAccent: Qt.rgba(0.85, 0.25, 0.22, 1)

    TodoPageModel {
        id: pageModel
        appState: todoPage.appState
        onToast: message => todoPage.showToast(message)
    }

    // Each toast hides 2 s after it was shown; a later toast does not put off
    // the hiding of an earlier one, whose step clears whatever shows then.
    property var toastDeadlines: []

    // Where the keyboard was when a sheet or the details opened: it goes back
    // there when they close (before they hide, so that no control in them is
    // left with it), or to the list when that is gone. Opened by the pointer
    // from nowhere, they leave the keyboard as Qt does.
    property Item keyboardBeforeSheet: null
    property Item keyboardBeforeDetails: null
    function within(item: Item, ancestor: Item): bool {
        for (let i = item; i; i = i.parent) {
            if (i === ancestor)
                return true
        }
        return false
    }
    function keyboardOnPage(): Item {
        const now = todoPage.Window.activeFocusItem
        return now && todoPage.within(now, todoPage) ? now : null
    }
    function giveKeyboardBack(back: Item) {
        if (!back)
            return
        if (back.visible)
            back.forceActiveFocus(Qt.TabFocusReason)
        else
            taskList.takeKeyboard()
    }
    // Before a sheet opens; `fallback`: where the keyboard goes back to when it
    // was not on the page (in a menu, say).
    function sheetOpening(fallback: Item) {
        const now = todoPage.keyboardOnPage()
        todoPage.keyboardBeforeSheet = now ? now : fallback
    }
    // Before a sheet closes: where the keyboard goes back once it is hidden
    // (null when the sheet does not have it). Handed back only after the sheet
    // hides: while it shows, it takes a keyboard leaving it for Tab going round.
    function sheetClosing(sheet: Item): Item {
        const now = todoPage.Window.activeFocusItem
        const back = todoPage.keyboardBeforeSheet
        todoPage.keyboardBeforeSheet = null
        return !now || todoPage.within(now, sheet) ? back : null
    }
    // The details opened: where the keyboard is once a menu that opened them
    // has given it back.
    Connections {
        target: pageModel
        function onInspectorItemIdChanged() {
            if (pageModel.inspectorItemId.length > 0 && !detailPanel.holdsKeyboard())
                detailsOpened.restart()
        }
    }
    Timer {
        id: detailsOpened
        interval: 0
        onTriggered: todoPage.keyboardBeforeDetails = todoPage.keyboardOnPage()
    }
    // A group that is one stop of Tab (the scopes, the days) moves the keyboard
    // between its entries itself; Tab from an entry that is not the stop goes
    // on as from the stop, not from the window's start.
    function tabOnFrom(group: Repeater, event: KeyEvent): bool {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return false
        const back = event.key === Qt.Key_Backtab || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))
        if (!back && event.key !== Qt.Key_Tab)
            return false
        for (let i = 0; i < group.count; ++i) {
            const stop = group.itemAt(i)
            if (stop && stop.activeFocusOnTab) {
                const next = stop.nextItemInFocusChain(!back)
                if (next)
                    next.forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
                return true
            }
        }
        return false
    }
    function showToast(message) {
        toastMessage = message
        toastDeadlines.push(Date.now() + 2000)
        if (!toastTimer.running)
            toastTimer.arm()
    }
    Timer {
        id: toastTimer
        function arm() {
            interval = Math.max(1, todoPage.toastDeadlines[0] - Date.now())
            start()
        }
        onTriggered: {
            todoPage.toastMessage = ""
            todoPage.toastDeadlines.shift()
            if (todoPage.toastDeadlines.length > 0)
                arm()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: TL.bg
    }

    // Scope sidebar
    Rectangle {
        id: scopeBar
        objectName: "todoScopeBar"
        width: 220
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: TL.fade(TL.card, 0.72)

        Column {
            x: 18
            y: 28
            spacing: 6
            Text {
                text: qsTr("待办")
                font.pixelSize: 22
                font.weight: Font.Bold
                color: TL.textPrimary
            }
            Text {
                text: qsTr("今天 · 收件箱 · 计划")
                font.pixelSize: 12
                color: TL.textSecondary
            }
        }
        Column {
            id: scopeRows
            x: 10
            y: 28 + 60 + 16
            width: parent.width - 20
            spacing: 4
            Repeater {
                id: scopeRepeater
                // By number, so a change of the counts updates the rows in
                // place instead of building them again.
                model: pageModel.scopes.length
                delegate: Rectangle {
                    id: scopeRow
                    required property int index
                    readonly property var modelData: pageModel.scopes[index]
                    readonly property bool selected: modelData.raw === pageModel.scope
                    objectName: "scope_" + modelData.raw
                    width: scopeRows.width
                    height: 40
                    radius: 10
                    color: selected ? TL.fade(TL.accentSoft, 0.85) : "transparent"
                    // The keyboard, as in the window's sidebar: the scopes are one
                    // stop of Tab, at the selected one; ↑ and ↓ move between them,
                    // Return, Enter or Space picks one.
                    activeFocusOnTab: selected
                    Keys.onPressed: event => {
                        const step = event.key === Qt.Key_Down ? 1 : event.key === Qt.Key_Up ? -1 : 0
                        if (step !== 0) {
                            const next = scopeRepeater.itemAt(scopeRow.index + step)
                            if (next)
                                next.forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                   || event.key === Qt.Key_Space) {
                            if (!event.isAutoRepeat)
                                pageModel.scope = scopeRow.modelData.raw
                            event.accepted = true
                        } else if (!scopeRow.activeFocusOnTab) {
                            event.accepted = todoPage.tabOnFrom(scopeRepeater, event)
                        }
                    }
                    TLFocusRing {
                        radius: 13
                    }
                    Text {
                        x: 12
                        width: 20
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: Symbols.glyph(scopeRow.modelData.symbol)
                        font.family: Symbols.fontFamily
                        font.pixelSize: 15
                        color: scopeRow.selected ? TL.lagoon : TL.textSecondary
                    }
                    Text {
                        x: 42
                        anchors.verticalCenter: parent.verticalCenter
                        text: scopeRow.modelData.title
                        font.pixelSize: 14
                        font.weight: scopeRow.selected ? Font.DemiBold : Font.Medium
                        color: scopeRow.selected ? TL.textPrimary : TL.textSecondary
                    }
                    Rectangle {
                        visible: scopeRow.modelData.count >= 1
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: countText.implicitWidth + 14
                        height: countText.implicitHeight + 4
                        radius: height / 2
                        color: scopeRow.selected ? TL.accentSoft : TL.pillGray
                        Text {
                            id: countText
                            objectName: "scopeCount"
                            anchors.centerIn: parent
                            text: scopeRow.modelData.count
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: scopeRow.selected ? TL.lagoon : TL.textSecondary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: pageModel.scope = scopeRow.modelData.raw
                    }
                }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 18
            spacing: 8
            TulnTodoProgressRing {
                objectName: "todoPageRing"
                done: pageModel.doneCount
                total: Math.max(1, pageModel.totalCount)
                size: 36
            }
            Text {
                objectName: "inProgressText"
                text: pageModel.inProgressCount + qsTr(" 项进行中")
                font.pixelSize: 11
                color: TL.textSecondary
            }
        }
    }
    Rectangle {
        id: sidebarDivider
        anchors.left: scopeBar.right
        width: 1
        height: parent.height
        color: TL.divider
    }

    // Main column
    Item {
        id: mainColumn
        anchors.left: sidebarDivider.right
        anchors.right: detailDivider.visible ? detailDivider.left : parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Column {
            id: headerColumn
            width: parent.width
            spacing: 0

            // Title row and search row
            Column {
                x: 24
                width: parent.width - 48
                topPadding: 20
                bottomPadding: 8
                spacing: 12
                Item {
                    width: parent.width
                    height: Math.max(titleBlock.implicitHeight, chips.implicitHeight)
                    Column {
                        id: titleBlock
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            objectName: "scopeTitle"
                            text: pageModel.title
                            font.pixelSize: 20
                            font.weight: Font.Bold
                            color: TL.textPrimary
                        }
                        Text {
                            objectName: "scopeSubtitle"
                            text: pageModel.subtitle
                            font.pixelSize: 12
                            color: TL.textSecondary
                        }
                    }
                    TodoHeaderActions {
                        id: chips
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        page: pageModel
                        onToggleNaturalLanguage: todoPage.showNLCreate = !todoPage.showNLCreate
                        onOpenSyncSettings: {
                            todoPage.sheetOpening(chips.overflowByKeyboard ? chips.overflowButton : null)
                            todoPage.showSyncSheet = true
                        }
                        onOpenAddSheet: {
                            todoPage.sheetOpening(null)
                            todoPage.showAddSheet = true
                        }
                    }
                }
                // Search
                Rectangle {
                    width: parent.width
                    height: 38
                    radius: 10
                    color: TL.card
                    border.width: 1
                    border.color: searchField.activeFocus ? TL.fade(TL.lagoon, 0.6) : TL.divider
                    Text {
                        id: searchGlyph
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("magnifyingglass")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 15
                        color: TL.textSecondary
                    }
                    TextInput {
                        id: searchField
                        objectName: "todoSearchField"
                        anchors.left: searchGlyph.right
                        anchors.leftMargin: 8
                        anchors.right: clearSearch.visible ? clearSearch.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: pageModel.searchText
                        onTextEdited: pageModel.searchText = text
                        activeFocusOnTab: true
                        font.pixelSize: 13
                        color: TL.textPrimary
                        clip: true
                        selectByMouse: true
                        Text {
                            visible: searchField.text.length === 0
                            text: qsTr("搜索任务或子步骤")
                            font: searchField.font
                            color: TL.textSecondary
                        }
                    }
                    Text {
                        id: clearSearch
                        objectName: "clearSearch"
                        visible: pageModel.searchText.length > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("xmark.circle.fill")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 15
                        color: TL.fade(TL.textSecondary, 0.5)
                        TLClickArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            onActivated: pageModel.searchText = ""
                        }
                    }
                }
            }

            // Day strip of the scheduled scope
            Flickable {
                id: dayStripView
                objectName: "dayStrip"
                visible: pageModel.scope === "scheduled"
                width: parent.width
                height: visible ? 58 + 8 : 0
                contentWidth: dayRow.implicitWidth + 48
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: dayRow
                    x: 24
                    spacing: 8
                    // The chip Tab stops at: the selected day's, else the first.
                    readonly property int tabIndex: {
                        const days = pageModel.dayStrip
                        for (let i = 0; i < days.length; ++i) {
                            if (days[i].selected)
                                return i
                        }
                        return 0
                    }
                    Repeater {
                        id: dayRepeater
                        // By number, as the scope rows; none while the strip is
                        // hidden, so a change of the list does not count its days.
                        model: dayStripView.visible ? pageModel.dayStrip.length : 0
                        delegate: Rectangle {
                            id: chip
                            required property int index
                            readonly property var modelData: pageModel.dayStrip[index]
                            objectName: "dayChip_" + modelData.key
                            // One stop of Tab for the strip; ← and → move between
                            // the days, Return, Enter or Space picks one.
                            activeFocusOnTab: chip.index === dayRow.tabIndex
                            onActiveFocusChanged: if (activeFocus) TL.bringIntoView(chip)
                            Keys.onPressed: event => {
                                const step = event.key === Qt.Key_Right ? 1 : event.key === Qt.Key_Left ? -1 : 0
                                if (step !== 0) {
                                    const next = dayRepeater.itemAt(chip.index + step)
                                    if (next)
                                        next.forceActiveFocus(Qt.TabFocusReason)
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                           || event.key === Qt.Key_Space) {
                                    if (!event.isAutoRepeat)
                                        pageModel.selectDay(chip.modelData.key)
                                    event.accepted = true
                                } else if (!chip.activeFocusOnTab) {
                                    event.accepted = todoPage.tabOnFrom(dayRepeater, event)
                                }
                            }
                            width: 44
                            height: 58
                            radius: 10
                            color: modelData.selected ? TL.accentSoft : TL.card
                            border.width: 1
                            border.color: modelData.selected ? TL.fade(TL.lagoon, 0.35) : TL.divider
                            Column {
                                anchors.centerIn: parent
                                spacing: 3
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: chip.modelData.weekday
                                    font.pixelSize: 10
                                    color: TL.textSecondary
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: chip.modelData.day
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: chip.modelData.selected ? TL.lagoon : TL.textPrimary
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: chip.modelData.openCount >= 1
                                    text: chip.modelData.openCount
                                    font.pixelSize: 9
                                    font.weight: Font.Medium
                                    color: TL.textSecondary
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: pageModel.selectDay(chip.modelData.key)
                            }
                            TLFocusRing {
                                radius: 13
                            }
                        }
                    }
                }
            }

            // Quick add
            Item {
                visible: !pageModel.multiSelectMode
                width: parent.width
                height: visible ? quickAdd.height + 12 : 0
                TulnTodoQuickAddField {
                    id: quickAdd
                    objectName: "quickAdd"
                    x: 24
                    y: 12
                    width: parent.width - 48
                    text: todoPage.quickDraft
                    tabStop: true
                    placeholder: pageModel.quickAddPlaceholder
                    onTextChanged: todoPage.quickDraft = text
                    onSubmitted: {
                        if (pageModel.submitQuickAdd(todoPage.quickDraft))
                            todoPage.quickDraft = ""
                    }
                }
            }

            // Natural-language card
            Item {
                visible: todoPage.showNLCreate
                width: parent.width
                height: visible ? nlCard.height + 8 : 0
                Rectangle {
                    id: nlCard
                    objectName: "nlCard"
                    x: 24
                    y: 8
                    width: parent.width - 48
                    height: nlColumn.implicitHeight + 32
                    radius: 14
                    color: TL.card
                    border.width: 1
                    border.color: TL.divider
                    Column {
                        id: nlColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10
                        Text {
                            text: qsTr("自然语言解析")
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: TL.textPrimary
                        }
                        Item {
                            width: parent.width
                            height: 40
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parseButton.left
                                anchors.rightMargin: 12
                                height: parent.height
                                radius: 10
                                color: TL.pillGray
                                TextInput {
                                    id: nlField
                                    objectName: "nlField"
                                    anchors.fill: parent
                                    anchors.margins: 12
                                    text: todoPage.nlDraft
                                    onTextEdited: todoPage.nlDraft = text
                                    activeFocusOnTab: true
                                    font.pixelSize: 13
                                    color: TL.textPrimary
                                    clip: true
                                    selectByMouse: true
                                    Text {
                                        visible: nlField.text.length === 0
                                        text: qsTr("例如：下午 3 点评审会，准备资料")
                                        font: nlField.font
                                        color: TL.textSecondary
                                    }
                                }
                            }
                            Text {
                                id: parseButton
                                objectName: "nlParse"
                                readonly property bool ready: todoPage.nlDraft.trim().length > 0
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("解析")
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: ready ? TL.lagoon : TL.fade(TL.textSecondary, 0.5)
                                TLClickArea {
                                    objectName: "nlParseArea"
                                    anchors.fill: parent
                                    anchors.margins: -6
                                    enabled: parseButton.ready
                                    onActivated: {
                                        if (pageModel.parseNaturalLanguage(todoPage.nlDraft) > 0)
                                            todoPage.nlDraft = ""
                                    }
                                }
                            }
                        }
                        Text {
                            text: qsTr("按逗号拆分，并识别「下午 3 点」「14:30」等时间。")
                            font.pixelSize: 11
                            color: TL.textSecondary
                        }
                    }
                }
            }

            // Hints above the list (a hidden one takes no room in the column;
            // a height bound to the text's own would loop through its layout).
            Text {
                visible: !pageModel.multiSelectMode && pageModel.scopeSupportsSwipe
                x: 24
                topPadding: 4
                bottomPadding: 10
                text: qsTr("悬停显示操作 · 右键菜单 · 点击标题在右侧编辑")
                font.pixelSize: 11
                color: TL.textSecondary
            }
            Text {
                visible: pageModel.reorderMode
                x: 24
                bottomPadding: 10
                text: pageModel.showsReorderArrows ? qsTr("用 ↑↓ 调整顺序") : qsTr("搜索时不能调整顺序，清空搜索后再排序")
                font.pixelSize: 11
                color: TL.sunset
            }
        }

        TodoTaskList {
            id: taskList
            objectName: "taskList"
            anchors.top: headerColumn.bottom
            anchors.topMargin: 6
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            page: pageModel
            onAddRequested: {
                todoPage.sheetOpening(null)
                todoPage.showAddSheet = true
            }
        }
    }

    // Detail panel
    Rectangle {
        id: detailDivider
        visible: pageModel.inspectorItemId.length > 0
        anchors.right: detailPanel.left
        width: 1
        height: parent.height
        color: TL.divider
    }
    TodoTaskDetailSheet {
        id: detailPanel
        objectName: "detailPanel"
        visible: pageModel.inspectorItemId.length > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 360
        appState: todoPage.appState
        page: pageModel
        itemId: pageModel.inspectorItemId
        onDismiss: {
            const back = todoPage.keyboardBeforeDetails
            todoPage.keyboardBeforeDetails = null
            if (detailPanel.holdsKeyboard())
                todoPage.giveKeyboardBack(back)
            pageModel.inspectorItemId = ""
        }
    }

    // Toast
    Rectangle {
        objectName: "toast"
        visible: opacity > 0
        opacity: todoPage.toastMessage.length > 0 ? 1 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: todoPage.toastMessage.length > 0 ? 16 : 0
        width: toastText.implicitWidth + 32
        height: toastText.implicitHeight + 20
        radius: height / 2
        color: TL.fade(TL.lagoon, 0.92)
        z: 50
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
        Text {
            id: toastText
            objectName: "toastText"
            anchors.centerIn: parent
            text: todoPage.toastMessage
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: "white"
        }
    }

    AddTaskSheet {
        id: addSheet
        objectName: "addSheet"
        shown: todoPage.showAddSheet
        page: pageModel
        onClosed: {
            const back = todoPage.sheetClosing(addSheet)
            todoPage.showAddSheet = false
            todoPage.giveKeyboardBack(back)
        }
    }
    TodoSyncSettingsSheet {
        id: syncSheet
        objectName: "syncSheet"
        shown: todoPage.showSyncSheet
        appState: todoPage.appState
        onClosed: {
            const back = todoPage.sheetClosing(syncSheet)
            todoPage.showSyncSheet = false
            todoPage.giveKeyboardBack(back)
        }
    }
}
