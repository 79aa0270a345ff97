import QtQuick
import Corvane

// The island's root: the expanded face above the compact face, and the pointer
// handed to the view model, which turns it into delayed expand events.
Item {
    id: island

    required property AppState appState
    required property AppSettings settings
    required property IslandRootViewModel root
    required property IslandCompactModel compact
    required property IslandExpandedViewModel shell
    required property PomodoroEngine pomodoro

    // The island's hover region is its whole window. That is the root, and the
    // menus and popups its controls open, which Qt Quick puts in the window's
    // overlay beside the root: a pointer on one of them (or under one still
    // taking its size) takes the hover from a handler of the root, and the
    // island would close under it. The window's input region is the island's
    // outline, so nothing outside the island counts.
    HoverHandler {
        id: hover
        parent: island.Window.contentItem ?? island
        onHoveredChanged: island.root.handleHover(hovered)
    }

    Loader {
        id: expandedLayer
        objectName: "expandedLayer"
        z: 2
        anchors.fill: parent
        // Built ahead once the pill is on screen and then kept: its types load on
        // the loader thread and its objects are made between frames, so neither
        // that nor a hover that comes first holds up the pill or the morph.
        active: island.root.shouldMountExpanded || island.root.shellPrepared
        asynchronous: true
        visible: island.root.shouldMountExpanded
        opacity: island.settings.islandExpanded ? 1 : 0
        enabled: island.settings.islandExpanded
        // By its address, not as an inline component: an inline one would load the
        // open island's types (every card, Qt Quick Controls, the effects) with the
        // collapsed pill; this way they load when the island first opens.
        onLoaded: island.root.noteShellBuilt()
        Component.onCompleted: setSource(Qt.resolvedUrl("IslandExpandedView.qml"), {
            appState: island.appState,
            settings: island.settings,
            model: island.shell,
            pomodoro: island.pomodoro
        })
        // The loader has the shell once it is whole: only then are the strip's
        // places made, all at once. (A timer started as the shell completes may
        // fire between the slices of its making, and the places would then be
        // made between frames with the rest, one by one.)
        Binding {
            target: expandedLayer.item
            property: "stripMade"
            value: true
            when: expandedLayer.item !== null
        }
        // The cards kept for a quick reopen go with the rest of the open island.
        Binding {
            target: expandedLayer.item
            property: "keepsCards"
            value: island.root.shouldMountExpanded
            when: expandedLayer.item !== null
        }
    }

    Loader {
        id: compactLayer
        objectName: "compactLayer"
        z: 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: island.root.pillHeight
        active: island.root.showsCompact
        opacity: island.settings.islandExpanded ? 0 : 1
        enabled: !island.settings.islandExpanded
        // A Loader's component again (see above).
        // qmllint disable unqualified
        sourceComponent: IslandCompactView {
            compact: island.compact
            music: island.appState.music
            settings: island.settings
            pillHeight: island.root.pillHeight
            hoverPrimed: island.root.hoverPrimed
            onClicked: island.appState.sendClickToggle()
            onDismissNotice: island.appState.dismissShownNotice()
        }
        // qmllint enable unqualified
    }

    // The guide sits in the hover margin under the pill.
    IslandGuideHint {
        objectName: "guideHint"
        z: 1
        anchors.top: compactLayer.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(0, parent.height - compactLayer.height)
        visible: shown && !island.settings.islandExpanded && !island.appState.islandFrameAnimating
        settings: island.settings
    }
}
