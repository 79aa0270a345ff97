import QtQuick
import QtQuick.Templates as T
import Corvane

// A menu behind a plain, borderless trigger: the caller's label alone, with no
// bezel, no press highlight and no chevron. Its entries are Actions (a checkable
// one shows a check mark); the list opens below the trigger as a dark rounded
// panel. Built on the templates so that no platform style shows.
//
//     TLBorderlessMenu {
//         label: Text { text: qsTr("排序") }
//         Action { text: qsTr("按名称"); onTriggered: ... }
//     }
T.AbstractButton {
    id: trigger

    // What the trigger shows; the default is the title in the page's secondary text.
    property Component label: defaultLabel
    property string title
    default property alias entries: menu.contentData
    readonly property alias menu: menu

    padding: 0
    hoverEnabled: true
    // A click opens the menu and leaves the keyboard where it was: a field that
    // edits keeps it, and has it back when the menu closes. Tab still reaches it.
    focusPolicy: Qt.TabFocus
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: null
    indicator: null
    contentItem: Loader { sourceComponent: trigger.label }

    // Pressed again while the menu shows, the trigger closes it: a press on the
    // trigger is not one outside the menu that closes it first (and the release
    // would open it again).
    onClicked: menu.visible ? menu.close() : menu.popup(trigger, 0, trigger.height + 4)
    // Reached with Tab, Space opens the menu (the button's own key), as do Return and ↓.
    Keys.onReturnPressed: trigger.clicked()
    Keys.onEnterPressed: trigger.clicked()
    Keys.onDownPressed: trigger.clicked()

    // Where the keyboard is, when Tab brought it here.
    Rectangle {
        objectName: "tlBorderlessMenuFocusRing"
        visible: trigger.visualFocus
        anchors.fill: parent
        anchors.margins: -2
        z: 1
        radius: Math.min(width, height) / 2
        color: "transparent"
        border.width: 1.5
        border.color: TL.lagoon
    }

    // Qt 6.4's Loader refuses bound components (pragma ComponentBehavior: Bound),
    // so qmllint cannot see that the trigger's id stays in reach in this one.
    // qmllint disable unqualified
    Component {
        id: defaultLabel
        Text {
            text: trigger.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: TL.textSecondary
        }
    }

    T.Menu {
        id: menu
        objectName: "tlBorderlessMenuList"
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        padding: 5
        margins: 6
        // A window's scene may lie in part of it (the island's): the menu keeps
        // within the scene.
        readonly property Item scene: parent ? parent.Window.contentItem : null
        leftMargin: 6 + (scene ? scene.x : 0)
        rightMargin: 6 + (scene ? menu.parent.Window.width - scene.x - scene.width : 0)
        implicitWidth: Math.max(160, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

        contentItem: ListView {
            // It has the keyboard while nothing is highlighted: ↑ then highlights
            // the last entry, as ↓ does the first; with an entry highlighted the
            // menu moves on from it. The menu's own arrows alone move the highlight.
            focus: true
            keyNavigationEnabled: false
            Keys.onUpPressed: event => {
                event.accepted = false
                if (menu.currentIndex >= 0)
                    return
                for (let i = menu.count - 1; i >= 0; --i) {
                    const entry = menu.itemAt(i)
                    if (entry && entry.enabled && entry.activeFocusOnTab) {
                        menu.currentIndex = i
                        event.accepted = true
                        return
                    }
                }
            }
            // No highlight: it would still follow the current item and, whenever the
            // list takes a new size, move to it at 400 px a second, a frame a tick.
            highlightFollowsCurrentItem: false
            implicitWidth: {
                let widest = 0
                for (let i = 0; i < count; ++i) {
                    const entry = itemAtIndex(i)
                    if (entry)
                        widest = Math.max(widest, entry.implicitWidth)
                }
                return widest
            }
            implicitHeight: contentHeight
            model: menu.contentModel
            interactive: contentHeight > height
            clip: true
            currentIndex: menu.currentIndex
        }

        background: Rectangle {
            objectName: "tlBorderlessMenuBackground"
            radius: 10
            color: TL.sidebar
            border.width: 1
            border.color: TL.dividerOnDark
        }

        delegate: T.MenuItem {
            id: entry
            hoverEnabled: true
            leftPadding: 10
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            spacing: 6
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            contentItem: Row {
                spacing: entry.spacing
                Text {
                    width: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.checked ? Symbols.glyph("checkmark") : ""
                    font.family: Symbols.fontFamily
                    font.pixelSize: 12
                    color: TL.lagoon
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: entry.enabled ? TL.textOnDark : TL.textOnDarkMuted
                }
            }
            background: Rectangle {
                radius: 6
                color: entry.highlighted || entry.down ? TL.fade(TL.lagoon, 0.28) : "transparent"
            }
        }
    }
}
