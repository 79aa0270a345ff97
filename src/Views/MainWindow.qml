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
        // Preferences that could not be read at the start: what was kept, what
        // not, and where the file as it was lies, until the user has read it.
        Rectangle {
            id: setAside
            objectName: "preferencesSetAsideBanner"
            readonly property string notice: window.appState.preferencesSetAsideNotice
            visible: notice !== ""
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            height: visible ? Math.max(setAsideText.implicitHeight, setAsideDone.implicitHeight) + 24 : 0
            radius: 12
            color: TL.dangerBg

            TextEdit {
                id: setAsideText
                objectName: "preferencesSetAsideText"
                anchors.left: parent.left
                anchors.right: setAsideDone.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                text: setAside.notice
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                font.pixelSize: 13
                color: TL.dangerText
                selectionColor: TL.accentSoft
            }
            Text {
                id: setAsideDone
                objectName: "preferencesSetAsideDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.rightMargin: 16
                text: qsTr("知道了")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: TL.accent
                TLClickArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onActivated: window.appState.dismissPreferencesSetAsideNotice()
                }
            }
        }
        Loader {
            id: page
            objectName: "page"
            anchors.top: setAside.visible ? setAside.bottom : parent.top
            anchors.topMargin: setAside.visible ? 4 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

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
        // A link of the page that found no browser: its address to copy.
        UnopenedLinkNotice {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            z: 10
        }
    }
}
