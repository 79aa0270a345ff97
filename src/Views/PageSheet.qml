import QtQuick
import QtQuick.Controls.Basic
import Corvane

// A modal sheet over the page: the page behind is dimmed and takes no input,
// neither clicks and wheel turns nor the pointer's hover; the sheet sits centred
// at its own width, its height following the content unless `sheetHeight` is
// set, and no higher than the page leaves it (the content then scrolls). It takes the keyboard when it opens and hands it back when it closes;
// Tab and Shift+Tab go round its own controls, never to the page behind, and
// Escape asks the caller to close it.
FocusScope {
    id: sheet
    property real sheetWidth: 360
    // Negative: as high as the content.
    property real sheetHeight: -1
    property real padding: 24
    property color sheetColor: TL.bg
    property bool shown: false
    default property alias content: body.data
    // A click on the dimmed page around the sheet.
    signal outsideClicked
    // Escape while the sheet has the keyboard: close it as its cancel button does.
    signal dismissRequested

    anchors.fill: parent
    visible: shown
    z: 100

    // Where the keyboard was when the sheet opened.
    property Item focusBefore: null
    // Set once the sheet holds the keyboard, until it closes.
    property bool keepsKeyboard: false
    property Item lastKeyboardItem: null

    function within(item: Item, ancestor: Item): bool {
        for (let i = item; i; i = i.parent) {
            if (i === ancestor)
                return true
        }
        return false
    }
    function holds(item: Item): bool {
        return sheet.within(item, sheet)
    }
    function firstStop(): Item {
        const first = sheet.nextItemInFocusChain(true)
        return first && sheet.holds(first) ? first : null
    }
    function lastStop(): Item {
        const first = sheet.firstStop()
        let last = first
        for (let i = first ? first.nextItemInFocusChain(true) : null; i && i !== first && sheet.holds(i); i = i.nextItemInFocusChain(true))
            last = i
        return last
    }

    onShownChanged: {
        if (shown) {
            focusBefore = Window.activeFocusItem
            sheet.forceActiveFocus()
            lastKeyboardItem = sheet
            keepsKeyboard = true
        } else {
            keepsKeyboard = false
            const now = Window.activeFocusItem
            if (focusBefore && focusBefore.visible && (!now || !now.visible || sheet.holds(now)))
                focusBefore.forceActiveFocus()
            focusBefore = null
        }
    }
    // Tab from the last control or Shift+Tab from the first left the sheet (for
    // the page behind or past it): go round to the sheet's other end instead.
    Connections {
        target: sheet.Window.window
        enabled: sheet.keepsKeyboard
        function onActiveFocusItemChanged() {
            const now = sheet.Window.activeFocusItem
            const before = sheet.lastKeyboardItem
            sheet.lastKeyboardItem = now
            if (!now || sheet.holds(now) || !(sheet.holds(before) || sheet.within(now, sheet.parent)))
                return
            const backward = before !== null && sheet.holds(before) && before.nextItemInFocusChain(false) === now
            const target = backward ? sheet.lastStop() : sheet.firstStop()
            if (target)
                target.forceActiveFocus(backward ? Qt.BacktabFocusReason : Qt.TabFocusReason)
            else
                sheet.forceActiveFocus()
        }
    }
    Keys.onEscapePressed: sheet.dismissRequested()
    // The sheet itself has the keyboard (just opened): Tab starts at its first
    // control, Shift+Tab at its last.
    Keys.onTabPressed: (sheet.firstStop() ?? sheet).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: (sheet.lastStop() ?? sheet).forceActiveFocus(Qt.BacktabFocusReason)

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea {
            objectName: "sheetOutside"
            anchors.fill: parent
            // Takes the hover too: rows behind must not light up under the sheet.
            hoverEnabled: true
            onClicked: sheet.outsideClicked()
            onWheel: wheel => wheel.accepted = true
        }
    }
    Rectangle {
        objectName: "sheetBody"
        anchors.centerIn: parent
        width: sheet.sheetWidth
        height: sheet.sheetHeight >= 0 ? sheet.sheetHeight : Math.min(scroll.contentHeight, sheet.height - 24)
        radius: 14
        color: sheet.sheetColor
        border.width: 1
        border.color: TL.divider
        clip: sheet.sheetHeight >= 0 || scroll.interactive

        // A click on the sheet itself is no click outside.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
        // Scrolls only a sheet as high as its content that the page cuts short
        // (a small window); a sheet of set height scrolls inside, if at all.
        Flickable {
            id: scroll
            objectName: "sheetScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: sheet.sheetHeight >= 0 ? height : body.childrenRect.height + 2 * sheet.padding
            interactive: contentHeight > height + 0.5
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { visible: scroll.interactive }
            Item {
                id: body
                x: sheet.padding
                y: sheet.padding
                width: scroll.width - 2 * sheet.padding
                height: sheet.sheetHeight >= 0 ? scroll.height - 2 * sheet.padding : childrenRect.height
            }
        }
    }
}
