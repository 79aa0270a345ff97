import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import QtQuick.Layouts
import QtQuick.Shapes
import Corvane

// The launcher page: the pinned applications and folders that the island's
// launcher card shows (at most 64, in pages of 12 like the card), and a picker
// over the scanned applications with search, kind filter and sort.
//
// The menus' labels are components that the menu's Loader instantiates, which
// in Qt 6.4 refuses bound components (`pragma ComponentBehavior: Bound`);
// unbound, qmllint cannot see that this file's ids stay in reach inside the
// delegates, so those blocks turn its unqualified-access check off.
Item {
    id: launcherPage
    required property AppState appState
    required property AppSettings appSettings
    // The position of the tile that gets the keyboard when the tiles are made
    // anew, after the keyboard chose from a tile's menu; -1 for none.
    property int keyboardTile: -1
    function keepKeyboardOnTile(position) {
        keyboardTile = position
        Qt.callLater(launcherPage.forgetKeyboardTile)
    }
    function forgetKeyboardTile() {
        keyboardTile = -1
    }

    LauncherPinnedModel {
        id: pinned
        settings: launcherPage.appSettings
    }
    LaunchpadListModel {
        id: picker
        iconWarmSize: 56
    }
    Component.onCompleted: {
        pinned.refreshPathExistsCache()
        picker.load()
    }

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

            TLSectionHeader {
                Layout.fillWidth: true
                settings: launcherPage.appSettings
                title: qsTr("快捷启动")
                subtitle: qsTr("把常用应用放进灵动岛，之后打开会更快。先在下面挑选应用，再按你的习惯调整顺序。")
            }

            // Overview
            PageSection {
                title: qsTr("添加概览")
                caption: qsTr("你最多可以添加 %1 个应用；主窗与灵动岛均按每页 %2 个（%3×%4）分页。")
                         .arg(pinned.capacity).arg(12).arg(4).arg(3)
                TLCard {
                    width: parent.width
                    implicitHeight: overviewRow.implicitHeight + 2 * padding
                    RowLayout {
                        id: overviewRow
                        width: parent.width
                        spacing: 10
                        Column {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                objectName: "launcherOverviewTitle"
                                text: pinned.count > 0 ? qsTr("已添加 %1 个应用").arg(pinned.count)
                                                       : qsTr("还没有添加任何应用")
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: TL.textPrimary
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: qsTr("先从下面选择几个常用应用，之后它们就会出现在灵动岛里。")
                                font.pixelSize: 12
                                color: TL.textSecondary
                            }
                        }
                        PlainButton {
                            objectName: "launcherCleanButton"
                            text: qsTr("清理失效项")
                            onClicked: pinned.clean()
                        }
                        CountPill {
                            text: pinned.count + "/" + pinned.capacity
                            fontSize: 12
                        }
                    }
                }
            }

            // Pinned tiles, one page of 12 at a time.
            PageSection {
                title: qsTr("已添加到灵动岛")
                caption: qsTr("与灵动岛一致：单页 %1 个（%2×%3）；超过可翻页查看。").arg(12).arg(4).arg(3)
                TLCard {
                    width: parent.width
                    implicitHeight: pinnedColumn.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: pinnedColumn
                        width: parent.width
                        spacing: 12
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "launcherPageLabel"
                                Layout.fillWidth: true
                                text: qsTr("灵动岛中的应用 - 第 %1 页").arg(pinned.page + 1)
                                font.pixelSize: 12
                                color: TL.textSecondary
                            }
                            // The button pressed turns off on the first or last page: the
                            // keyboard moves on to the other one rather than to nowhere.
                            SymbolButton {
                                id: previousPage
                                objectName: "launcherPreviousPage"
                                symbol: "chevron.left"
                                enabled: pinned.page > 0
                                onClicked: {
                                    const hadKeyboard = previousPage.hasKeyboard
                                    pinned.previousPage()
                                    if (hadKeyboard && !previousPage.enabled)
                                        nextPage.takeKeyboard()
                                }
                            }
                            SymbolButton {
                                id: nextPage
                                objectName: "launcherNextPage"
                                symbol: "chevron.right"
                                enabled: pinned.page < pinned.lastPage
                                onClicked: {
                                    const hadKeyboard = nextPage.hasKeyboard
                                    pinned.nextPage()
                                    if (hadKeyboard && !nextPage.enabled)
                                        previousPage.takeKeyboard()
                                }
                            }
                            Text {
                                text: pinned.count + "/" + pinned.capacity
                                font.pixelSize: 11
                                color: TL.textSecondary
                            }
                        }
                        GridLayout {
                            objectName: "launcherPinnedGrid"
                            Layout.fillWidth: true
                            columns: 4
                            rowSpacing: 10
                            columnSpacing: 10
                            // qmllint disable unqualified
                            Repeater {
                                model: pinned.pageSlots
                                delegate: Item {
                                    id: cell
                                    required property string modelData
                                    required property int index
                                    readonly property int position: pinned.page * 12 + index
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 10
                                    Layout.preferredHeight: 56
                                    // A tile's menu changes the list, which makes the tiles
                                    // anew: the keyboard goes to the tile now at that place.
                                    Component.onCompleted: {
                                        if (cell.position === launcherPage.keyboardTile && cell.modelData.length > 0)
                                            tileItem.takeKeyboard()
                                    }
                                    PinnedTile {
                                        id: tileItem
                                        pinnedModel: pinned
                                        onKeyboardMoved: position => launcherPage.keepKeyboardOnTile(position)
                                        settings: launcherPage.appSettings
                                        visible: cell.modelData.length > 0
                                        anchors.fill: parent
                                        path: cell.modelData
                                        position: cell.position
                                    }
                                    DashedSlot {
                                        visible: cell.modelData.length === 0
                                        anchors.fill: parent
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }

            // Picker over the scanned applications.
            PageSection {
                title: qsTr("选择应用")
                TLCard {
                    width: parent.width
                    implicitHeight: pickerColumn.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: pickerColumn
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: searchRow.implicitHeight + 20
                            radius: 10
                            color: Qt.rgba(0.96, 0.96, 0.96, 1)
                            RowLayout {
                                id: searchRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 8
                                Text {
                                    text: Symbols.glyph("magnifyingglass")
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 15
                                    color: TL.textSecondary
                                }
                                Item {
                                    Layout.fillWidth: true
                                    implicitHeight: search.implicitHeight
                                    TextInput {
                                        id: search
                                        objectName: "launcherSearchField"
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        font.pixelSize: 13
                                        color: TL.textPrimary
                                        selectByMouse: true
                                        clip: true
                                        activeFocusOnTab: true
                                        onActiveFocusChanged: if (activeFocus) TL.bringIntoView(search)
                                        onTextChanged: picker.query = text
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: search.text.length === 0
                                        text: qsTr("搜索应用...")
                                        font.pixelSize: 13
                                        color: TL.fade(TL.textSecondary, 0.7)
                                    }
                                }
                                TLBorderlessMenu {
                                    id: kindMenu
                                    objectName: "launcherKindMenu"
                                    label: kindLabel
                                    // qmllint disable unqualified
                                    Instantiator {
                                        model: picker.kindFilterChoices
                                        delegate: T.Action {
                                            required property var modelData
                                            text: modelData.title
                                            onTriggered: picker.kindFilter = modelData.id
                                        }
                                        onObjectAdded: (index, object) => kindMenu.menu.insertAction(index, object)
                                    }
                                    // qmllint enable unqualified
                                }
                                TLBorderlessMenu {
                                    id: sortMenu
                                    objectName: "launcherSortMenu"
                                    label: sortLabel
                                    // qmllint disable unqualified
                                    Instantiator {
                                        model: picker.sortKeyChoices
                                        delegate: T.Action {
                                            required property var modelData
                                            text: modelData.title
                                            onTriggered: picker.sortKey = modelData.id
                                        }
                                        onObjectAdded: (index, object) => sortMenu.menu.insertAction(index, object)
                                    }
                                    // qmllint enable unqualified
                                }
                                CountPill {
                                    objectName: "launcherResultCount"
                                    text: qsTr("%1 个").arg(picker.count)
                                    fontSize: 11
                                    fill: Qt.rgba(0.93, 0.93, 0.93, 1)
                                    horizontalPadding: 8
                                }
                            }
                        }

                        Column {
                            visible: !picker.scanned
                            Layout.fillWidth: true
                            Layout.topMargin: 24
                            Layout.bottomMargin: 24
                            spacing: 8
                            BusyDots {
                                visible: !picker.scanFailed
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Text {
                                objectName: "launcherScanState"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: picker.scanFailed ? qsTr("扫描应用超时：应用文件夹没有响应。请检查后重新启动 Corvane。")
                                                        : qsTr("正在扫描应用…")
                                font.pixelSize: 12
                                color: TL.textSecondary
                            }
                        }
                        // Lazy: only the rows in view exist, however many entries the scan found.
                        // One Tab stop: the arrows, Home and End move the current entry, and
                        // Return, Enter or Space adds it to the island or takes it off.
                        GridView {
                            id: pickerGrid
                            objectName: "launcherPickerGrid"
                            readonly property int columns: Math.max(1, Math.round(width / cellWidth))
                            visible: picker.scanned
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.min(Math.ceil(count / 3), 5) * cellHeight
                            cellWidth: width / 3
                            cellHeight: 58 + 10
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: picker
                            activeFocusOnTab: count > 0 && visible
                            keyNavigationEnabled: false
                            // The entry the keys act on. Not the view's current item, which
                            // the view would hand the keyboard to: the grid keeps it itself.
                            property int current: 0
                            currentIndex: -1
                            signal toggleCurrent

                            function moveTo(index) {
                                if (count === 0)
                                    return
                                current = Math.max(0, Math.min(index, count - 1))
                                positionViewAtIndex(current, GridView.Contain)
                            }
                            // A new query keeps the current entry within the list.
                            onCountChanged: current = Math.max(0, Math.min(current, count - 1))
                            onActiveFocusChanged: {
                                if (!activeFocus)
                                    return
                                TL.bringIntoView(pickerGrid)
                                moveTo(current)
                            }
                            Keys.onPressed: event => {
                                switch (event.key) {
                                case Qt.Key_Left: moveTo(current - 1); break
                                case Qt.Key_Right: moveTo(current + 1); break
                                case Qt.Key_Up:
                                    if (current >= columns)
                                        moveTo(current - columns)
                                    break
                                case Qt.Key_Down:
                                    if (current + columns < count)
                                        moveTo(current + columns)
                                    // From the row above the last, a short last row is still reached.
                                    else if (Math.floor(current / columns) < Math.floor((count - 1) / columns))
                                        moveTo(count - 1)
                                    break
                                case Qt.Key_Home: moveTo(0); break
                                case Qt.Key_End: moveTo(count - 1); break
                                case Qt.Key_Return:
                                case Qt.Key_Enter:
                                case Qt.Key_Space:
                                    if (!event.isAutoRepeat && count > 0) {
                                        // Scrolled away by the wheel, the entry is made again first.
                                        moveTo(current)
                                        toggleCurrent()
                                    }
                                    break
                                default:
                                    return
                                }
                                event.accepted = true
                            }
                            // qmllint disable unqualified
                            delegate: PickerRow {
                                id: pickerRow
                                required property int index
                                width: pickerGrid.cellWidth - 10
                                height: pickerGrid.cellHeight - 10
                                settings: launcherPage.appSettings
                                pinnedModel: pinned
                                Connections {
                                    target: pickerGrid
                                    function onToggleCurrent() {
                                        if (pickerRow.index === pickerGrid.current)
                                            pickerRow.toggle()
                                    }
                                }
                                // Drawn inside the row: the grid clips what lies outside it.
                                TLFocusRing {
                                    owner: pickerRow.index === pickerGrid.current ? pickerGrid : null
                                    anchors.margins: 1
                                    radius: 11
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
    }

    // qmllint disable unqualified
    Component {
        id: kindLabel
        Rectangle {
            implicitWidth: kindRow.implicitWidth + 16
            implicitHeight: kindRow.implicitHeight + 8
            radius: height / 2
            color: Qt.rgba(0.93, 0.93, 0.93, 1)
            Row {
                id: kindRow
                anchors.centerIn: parent
                spacing: 3
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: picker.kindFilterTitle
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: TL.textSecondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("chevron.up.chevron.down")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 8
                    color: TL.textSecondary
                }
            }
        }
    }
    Component {
        id: sortLabel
        Rectangle {
            implicitWidth: 26
            implicitHeight: 26
            radius: 13
            color: Qt.rgba(0.93, 0.93, 0.93, 1)
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph("arrow.up.arrow.down")
                font.family: Symbols.fontFamily
                font.pixelSize: 14
                color: TL.textSecondary
            }
        }
    }
    // qmllint enable unqualified

    component PageSection: ColumnLayout {
        id: section
        property string title
        property string caption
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
            spacing: 0
        }
        Text {
            visible: section.caption.length > 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: section.caption
            font.pixelSize: 11
            color: TL.textSecondary
        }
    }

    component CountPill: Rectangle {
        id: pill
        property alias text: label.text
        property int fontSize: 12
        property real horizontalPadding: 10
        property color fill: TL.pillGray
        implicitWidth: label.implicitWidth + 2 * horizontalPadding
        implicitHeight: label.implicitHeight + 8
        radius: height / 2
        color: fill
        Text {
            id: label
            anchors.centerIn: parent
            font.pixelSize: pill.fontSize
            font.weight: Font.Medium
            color: TL.textSecondary
        }
    }

    component PlainButton: Text {
        id: plain
        signal clicked
        font.pixelSize: 12
        font.weight: Font.Medium
        color: TL.textSecondary
        opacity: plainArea.pressed ? 0.6 : 1
        TLClickArea {
            id: plainArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onActivated: plain.clicked()
        }
    }

    component SymbolButton: Item {
        id: symbolButton
        property string symbol
        readonly property bool hasKeyboard: symbolArea.activeFocus
        signal clicked
        function takeKeyboard() {
            symbolArea.forceActiveFocus(Qt.TabFocusReason)
        }
        implicitWidth: 24
        implicitHeight: 24
        opacity: enabled ? (symbolArea.pressed ? 0.6 : 1) : 0.3
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph(symbolButton.symbol)
            font.family: Symbols.fontFamily
            font.pixelSize: 16
            color: TL.textPrimary
        }
        TLClickArea {
            id: symbolArea
            anchors.fill: parent
            onActivated: symbolButton.clicked()
        }
    }

    // An empty slot: a rounded rectangle outlined inside its bounds by a dashed line.
    component DashedSlot: Shape {
        id: slot
        objectName: "launcherEmptySlot"
        readonly property real r: 10
        readonly property real l: 0.5
        readonly property real t: 0.5
        readonly property real rr: width - 0.5
        readonly property real b: height - 0.5
        ShapePath {
            strokeColor: TL.divider
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 4]
            fillColor: "transparent"
            startX: slot.l + slot.r
            startY: slot.t
            PathLine { x: slot.rr - slot.r; y: slot.t }
            PathArc { x: slot.rr; y: slot.t + slot.r; radiusX: slot.r; radiusY: slot.r }
            PathLine { x: slot.rr; y: slot.b - slot.r }
            PathArc { x: slot.rr - slot.r; y: slot.b; radiusX: slot.r; radiusY: slot.r }
            PathLine { x: slot.l + slot.r; y: slot.b }
            PathArc { x: slot.l; y: slot.b - slot.r; radiusX: slot.r; radiusY: slot.r }
            PathLine { x: slot.l; y: slot.t + slot.r }
            PathArc { x: slot.l + slot.r; y: slot.t; radiusX: slot.r; radiusY: slot.r }
        }
    }

    component BusyDots: Row {
        spacing: 4
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                width: 6
                height: 6
                radius: 3
                color: TL.textSecondary
                opacity: 0.35 + 0.25 * index
            }
        }
    }

    component PinnedTile: Rectangle {
        id: tile
        required property LauncherPinnedModel pinnedModel
        required property AppSettings settings
        property string path
        property int position
        // Read again whenever the cache is rebuilt (it announces itself with the slots).
        readonly property bool exists: pinnedModel.pageSlots.length > 0 && pinnedModel.exists(path)
        readonly property string name: path.length > 0 ? pinnedModel.displayName(path) : ""
        objectName: "launcherPinnedTile"
        radius: 10
        color: exists ? TL.pillGray : TL.dangerBg
        Column {
            anchors.centerIn: parent
            width: parent.width - 8
            spacing: 4
            AsyncAppIconView {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 28
                size: 28
                path: tile.path
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 9
                color: TL.textPrimary
            }
        }
        function takeKeyboard() {
            tileArea.forceActiveFocus(Qt.TabFocusReason)
        }
        // What the keyboard chose from the menu remakes the tiles: the keyboard
        // stays at this place.
        function keepKeyboardAt(position) {
            if (tileArea.activeFocus || tileMenu.fromKeyboard)
                tile.keyboardMoved(position)
        }
        signal keyboardMoved(int position)
        TLClickArea {
            id: tileArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            focusRadius: tile.radius + 3
            onActivated: tile.pinnedModel.open(tile.path)
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton) {
                    tileMenu.fromKeyboard = false
                    tileMenu.menu.popup()
                }
            }
            // The menu key or Shift+F10 opens the tile's menu below it.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    tileMenu.fromKeyboard = true
                    tileMenu.menu.popup(tile, 0, tile.height + 4)
                    event.accepted = true
                }
            }
        }
        IslandToolTip {
            visible: tileArea.containsMouse
            text: tile.exists ? tile.name : tile.name + qsTr(" 不存在，建议清理")
        }
        TLBorderlessMenu {
            id: tileMenu
            property bool fromKeyboard: false
            label: Item {}
            // Not a Tab stop of its own: the tile opens it.
            focusPolicy: Qt.NoFocus
            T.Action { text: qsTr("打开"); onTriggered: tile.pinnedModel.open(tile.path) }
            T.Action {
                text: qsTr("前移")
                enabled: tile.position > 0
                onTriggered: {
                    tile.keepKeyboardAt(tile.position - 1)
                    tile.settings.moveLauncherApp(tile.path, -1)
                }
            }
            T.Action {
                text: qsTr("后移")
                enabled: tile.position < tile.pinnedModel.count - 1
                onTriggered: {
                    tile.keepKeyboardAt(tile.position + 1)
                    tile.settings.moveLauncherApp(tile.path, 1)
                }
            }
            T.Action {
                text: qsTr("移除")
                onTriggered: {
                    tile.keepKeyboardAt(Math.min(tile.position, tile.pinnedModel.count - 2))
                    tile.settings.removeLauncherApp(tile.path)
                }
            }
        }
    }

    component PickerRow: Rectangle {
        id: row
        required property string name
        required property string path
        required property bool isFolder
        required property AppSettings settings
        required property LauncherPinnedModel pinnedModel
        readonly property bool added: pinnedModel.holds(pinnedModel.paths, path)
        objectName: "launcherPickerRow"
        function toggle() {
            if (row.added)
                row.settings.removeLauncherApp(row.path)
            else
                row.settings.addLauncherApp(row.path)
        }
        radius: 12
        color: Qt.rgba(0.97, 0.97, 0.97, 1)
        RowLayout {
            id: rowLayout
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Item {
                implicitWidth: 28
                implicitHeight: 28
                Text {
                    visible: row.isFolder
                    anchors.centerIn: parent
                    text: Symbols.glyph("folder.fill")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 20
                    color: TL.accent
                }
                AsyncAppIconView {
                    visible: !row.isFolder
                    anchors.fill: parent
                    size: 28
                    path: row.isFolder ? "" : row.path
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: TL.textPrimary
                }
                Text {
                    text: row.added ? qsTr("已在灵动岛") : qsTr("点一下添加到灵动岛")
                    font.pixelSize: 10
                    color: TL.textSecondary
                }
            }
            Text {
                objectName: "launcherPickerToggle"
                text: Symbols.glyph(row.added ? "checkmark.circle.fill" : "plus.circle")
                font.family: Symbols.fontFamily
                font.pixelSize: 20
                color: row.added ? TL.freeGreen : TL.accent
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: row.toggle()
                }
            }
        }
    }
}
