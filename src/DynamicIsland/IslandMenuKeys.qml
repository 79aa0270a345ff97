import QtQuick
import QtQuick.Templates as T
import Corvane

// Gives the keyboard to a menu of the island while it is open: the island's
// window takes no keys otherwise, so the menu's arrows, Return and Escape would
// never reach it.
//
//     IslandMenuKeys { menu: kindMenu.menu; appState: panel.appState }
QtObject {
    required property T.Popup menu
    required property AppState appState
    readonly property bool open: menu !== null && menu.visible
    // What this menu told the island last: a menu that goes away open takes its word back.
    property bool told: false

    onOpenChanged: {
        told = open
        appState.islandMenuOpen = open
    }
    Component.onDestruction: {
        if (told)
            appState.islandMenuOpen = false
    }
}
