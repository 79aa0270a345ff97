import QtQuick
import Corvane

// The main window's whole content: the sidebar on the left and, filling the
// rest, the page AppState.selectedSidebar names. Only that page exists; every
// switch builds it afresh, so a page keeps no state of its own.
Item {
    id: window
    required property AppState appState
    required property AppSettings appSettings
    implicitWidth: TL.windowMinWidth
    implicitHeight: TL.windowMinHeight

    MainSidebar {
        id: sidebar
        appState: window.appState
        // A page chosen here comes in with the hover spring, whatever the
        // reduce-motion setting; a change from elsewhere shows at once.
        onPageChosen: id => {
            page.springIn = id !== window.appState.selectedSidebar
            window.appState.selectedSidebar = id
        }
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
    }

    Item {
        id: pageArea
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: sidebar.right
        anchors.right: parent.right

        TLContentBackground {
            anchors.fill: parent
        }
        Loader {
            id: page
            objectName: "page"
            anchors.fill: parent

            // The page file for each sidebar entry; an entry without one shows its
            // title until its page exists.
            readonly property var pageFiles: ({
                home: "Home/HomeView.qml",
                about: "About/AboutView.qml",
                settings: "Settings/GeneralSettingsView.qml",
                pomodoro: "Pomodoro/PomodoroView.qml",
                notifications: "Notifications/NotificationsView.qml",
                launcher: "Launcher/LauncherView.qml",
                shortcuts: "Shortcuts/ShortcutsView.qml",
                todo: "Todo/TodoView.qml",
                music: "Music/MusicStreamView.qml"
            })
            // Set by a sidebar click just before the page changes.
            property bool springIn: false

            // Builds the selected page afresh, with the shared objects it asks for.
            function build() {
                const animate = page.springIn
                page.springIn = false
                pageEntrance.stop()
                page.opacity = 1
                page.load(window.appState.selectedSidebar)
                if (animate)
                    pageEntrance.start()
            }
            function load(id) {
                const file = page.pageFiles[id]
                if (file) {
                    page.setSource(Qt.resolvedUrl(file), {
                        appState: window.appState,
                        appSettings: window.appSettings
                    })
                    return
                }
                const items = window.appState.sidebarItems
                let title = ""
                for (let i = 0; i < items.length; ++i)
                    if (items[i].id === id)
                        title = items[i].title
                page.setSource(Qt.resolvedUrl("PageTitleOnly.qml"), {title: title})
            }
            Component.onCompleted: build()
            // The new page fades in. The hover spring (response 0.28 s, damping
            // 0.86) barely overshoots, so an out-cubic curve of its length.
            NumberAnimation {
                id: pageEntrance
                target: page
                property: "opacity"
                from: 0
                to: 1
                duration: CorvaneMotion.hoverMs
                easing.type: Easing.OutCubic
            }
            // Re-selecting the current page sends no change, so it keeps its state.
            Connections {
                target: window.appState
                function onSelectedSidebarChanged() {
                    page.build()
                }
            }
        }
    }
}
