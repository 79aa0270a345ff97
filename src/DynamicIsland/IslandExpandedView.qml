import QtQuick
import QtQuick.Layouts
import Corvane

// The open island: its chrome, the top bar with the panel tabs, launcher icons,
// the pin button and the settings gear, the panel of the current mode (on home
// the strip of enabled module cards, in module order, with its scroll
// indicator), and the bloom that brings the content in step by step on the
// first expansion.
//
// The module cards are loaded by a Loader, which in Qt 6.4 refuses bound
// components (`pragma ComponentBehavior: Bound`); unbound, qmllint cannot see
// that this file's ids stay in reach inside a component, so those blocks turn
// its unqualified-access check off.
Item {
    id: shell
    required property AppState appState
    required property AppSettings settings
    required property IslandExpandedViewModel model
    required property PomodoroEngine pomodoro

    readonly property bool contentBloomed: settings.islandExpanded && !appState.islandContentGated
    readonly property bool chromeBlurActive: settings.islandExpanded || appState.islandExpandImminent
                                             || appState.islandFrameAnimating
    readonly property alias bloomStage: bloom.stage
    // While the music backdrop draws its visualizer, the cards and panels stand
    // on black: the bars stay behind the content instead of showing through
    // the cards' faint fill and under every text.
    // (Set by the backdrop while it is made.)
    property bool contentVeiled: false
    // Whether the music backdrop covers the chrome whole (set by the backdrop).
    property bool backdropOpaque: false
    // What hides the music backdrop: the plain parts of the panel's veil and of
    // each card's (the cards' row lists its delegates as they come and go).
    readonly property list<Item> backdropCovers: {
        const covers = [];
        const veils = [panelVeil];
        for (let i = 0; i < cards.children.length; ++i) {
            const veil = cards.children[i].veil;
            if (veil)
                veils.push(veil);
        }
        for (const veil of veils)
            covers.push(veil.across, veil.down);
        return covers;
    }
    // The built card of each module id; the others keep their place as pending cards.
    readonly property int contentMs: IslandTheme.reduceMotion() ? IslandTheme.fadeQuickMs()
                                                                : IslandTheme.contentBloomMs(settings.expandSpeedKind)

    IslandBloom {
        id: bloom
        contentBloomed: shell.contentBloomed
        prewarmed: shell.appState.islandExpandPrewarmed
        moduleCount: shell.model.orderedModules.length
    }
    Component.onCompleted: bloom.appear()
    // The strip's places are made together, once the shell is whole (set by
    // the loader that makes the shell): made while the shell itself is still
    // being made between frames, each place would come on its own, in no set
    // order, and the cards after a missing one would stand in its room. (The
    // cards in them are still made between frames.)
    property bool stripMade: false
    // Whether the AI card is in the strip and its bloom stage has shown it.
    readonly property bool aiCardShown: {
        const place = model.orderedModules.indexOf("aiChat");
        return place >= 0 && bloom.stage >= place + 2;
    }

    IslandPanelChrome {
        anchors.fill: parent
        // The music backdrop's black covers all of it while music plays or
        // artwork shows: not drawn beneath it again with each visualizer frame.
        visible: !shell.backdropOpaque
        style: shell.settings.backgroundStyle
        blurActive: shell.chromeBlurActive
        bottomCornerRadius: 30
    }
    // The music backdrop over the chrome, once the content has bloomed.
    Loader {
        id: musicBackground
        objectName: "musicVisualizerBackground"
        anchors.fill: parent
        active: shell.contentBloomed && bloom.stage >= 2 && shell.settings.islandMusicVisualizer
                && shell.appState.music !== null
        // qmllint disable unqualified
        sourceComponent: IslandMusicVisualizerBackground {
            music: shell.appState.music
            settings: shell.settings
            bottomCornerRadius: 30
            covers: shell.backdropCovers
            onActiveChanged: shell.contentVeiled = active
            onOpaqueChanged: shell.backdropOpaque = opaque
            Component.onCompleted: {
                shell.contentVeiled = active;
                shell.backdropOpaque = opaque;
            }
            Component.onDestruction: {
                shell.contentVeiled = false;
                shell.backdropOpaque = false;
            }
        }
        // qmllint enable unqualified
    }

    // The top bar is laid out (invisible) while an expansion is only imminent.
    Item {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 16
        visible: shell.settings.islandExpanded || shell.appState.islandExpandImminent
        opacity: shell.settings.islandExpanded ? 1 : 0

        RowLayout {
            id: topBar
            objectName: "islandTopBar"
            y: 10
            width: parent.width
            height: 24
            spacing: 12
            // Everything but the launcher icons at its least: the two spacers,
            // the four tabs, the pin and the gear, and the gaps between them.
            readonly property real fixedWidth: 2 * 8 + homeTab.Layout.preferredWidth
                                               + launchpadTab.Layout.preferredWidth
                                               + filesTab.Layout.preferredWidth + aiTab.Layout.preferredWidth
                                               + (pin.visible ? pin.Layout.preferredWidth + spacing : 0)
                                               + gear.Layout.preferredWidth + 6 * spacing
            readonly property int fittingApps: Math.max(0, Math.floor((width - fixedWidth) / (20 + spacing)))

            // The tabs keep one place on screen from panel to panel: every panel is
            // centred on the screen at its own width, and two equal spacers centre
            // the tabs in the bar's room left of the gear, a fixed offset from the
            // panel's centre. Only a panel too narrow for both spacers moves them.
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            IslandTopTab { id: homeTab; objectName: "islandFirstTab"; title: "Corvane"; mode: "home"; help: "Corvane"; selected: shell.appState.islandPanelMode === mode; onActivated: shell.model.selectPanel(mode) }
            Repeater {
                objectName: "islandTopBarApps"
                // Only the launcher icons that fit: on a narrow island the tabs,
                // the pin and the gear keep their room, and the icons that would
                // push them past the edge are left out.
                model: shell.model.launcherPaths
                // qmllint disable unqualified
                delegate: Item {
                    id: launcherIcon
                    required property string modelData
                    required property int index
                    objectName: "islandTopBarApp"
                    visible: index < topBar.fittingApps
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 24
                    AsyncAppIconView {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        size: 20
                        path: launcherIcon.modelData
                    }
                    MouseArea {
                        id: iconArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: shell.model.openApplication(launcherIcon.modelData)
                    }
                    IslandToolTip {
                        visible: iconArea.containsMouse
                        text: shell.model.displayName(launcherIcon.modelData)
                    }
                }
                // qmllint enable unqualified
            }
            IslandTopTab { id: launchpadTab; title: qsTr("启动台"); mode: "launchpad"; symbol: "square.grid.2x2.fill"; help: qsTr("启动台")
                selected: shell.appState.islandPanelMode === mode
                onActivated: shell.model.selectPanel(mode)
            }
            IslandTopTab { id: filesTab; mode: "files"; symbol: "tray.full.fill"; help: qsTr("文件收纳箱")
                selected: shell.appState.islandPanelMode === mode
                onActivated: shell.model.selectPanel(mode)
            }
            IslandTopTab { id: aiTab; objectName: "islandAITab"; title: "AI"; mode: "ai"; help: qsTr("AI 智能协作"); boldRounded: true
                selected: shell.appState.islandPanelMode === mode
                onActivated: shell.model.selectPanel(mode)
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            // The pin sits beside the gear, in the bar's own room: in a corner of the
            // panel it would cover whatever card the strip brings there. It keeps its
            // place while the content blooms, so the tabs never shift.
            Item {
                id: pin
                objectName: "islandPinButton"
                readonly property bool shown: shell.contentBloomed && bloom.stage >= 1
                visible: shell.settings.showPinButton
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                opacity: shown ? 1 : 0
                scale: shown ? 1 : 0.85
                Behavior on opacity { NumberAnimation { duration: shell.contentMs } }
                Behavior on scale { NumberAnimation { duration: shell.contentMs } }
                // Pinned reads at a glance: a closed, filled lock in black on the near-white
                // selected fill; unpinned, an open outlined lock in white on the dark fill.
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: shell.settings.islandPinned ? IslandTheme.selectedFill : Qt.rgba(1, 1, 1, 0.18)
                }
                Text {
                    objectName: "islandPinGlyph"
                    anchors.centerIn: parent
                    text: Symbols.glyph(shell.settings.islandPinned ? "lock.fill" : "lock.open")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 13
                    color: shell.settings.islandPinned ? "black" : Qt.rgba(1, 1, 1, 0.9)
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: pin.shown
                    onClicked: shell.model.togglePin()
                }
            }
            Item {
                id: gear
                objectName: "islandSettingsGear"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 24
                Text {
                    anchors.centerIn: parent
                    text: Symbols.glyph("gearshape")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 15
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                MouseArea {
                    id: gearArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: shell.model.openSettings()
                }
                IslandToolTip {
                    visible: gearArea.containsMouse
                    text: qsTr("设置")
                }
            }
        }

        // The panel of the current mode, once the content has bloomed.
        Item {
            id: panel
            anchors.top: topBar.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            readonly property bool shown: shell.contentBloomed && bloom.stage >= 1
            visible: opacity > 0
            opacity: shown ? 1 : 0
            scale: shown ? 1 : 0.88
            transformOrigin: Item.Top
            Behavior on opacity { NumberAnimation { duration: shell.contentMs; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: shell.contentMs; easing.type: Easing.OutCubic } }

            // The veil of a panel (launchpad, files, AI): it fills the panel's room.
            Veil {
                id: panelVeil
                objectName: "islandPanelVeil"
                anchors.fill: parent
                visible: shell.contentVeiled && shell.appState.islandPanelMode !== "home"
            }

            Flickable {
                id: strip
                objectName: "islandModuleStrip"
                visible: shell.appState.islandPanelMode === "home"
                anchors.fill: parent
                contentWidth: cards.width
                contentHeight: height
                clip: shell.model.orderedModules.length > 3
                interactive: shell.model.orderedModules.length > 3 && !shell.appState.islandFrameAnimating
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds

                // The strip opens where the user left it. Only a fully bloomed strip
                // records its place: while cards come and go the strip's width
                // changes and the flickable moves by itself.
                readonly property bool settled: shell.contentBloomed
                                                && bloom.stage >= shell.model.orderedModules.length + 2
                property bool restoring: false
                function restorePlace() {
                    if (!settled)
                        return;
                    restoring = true;
                    contentX = Math.max(0, Math.min(shell.model.stripScrollX, contentWidth - width));
                    restoring = false;
                }
                onSettledChanged: restorePlace()
                onContentWidthChanged: restorePlace()
                onWidthChanged: restorePlace()
                onContentXChanged: {
                    if (settled && !restoring)
                        shell.model.stripScrollX = contentX;
                }

                // The strip scrolls only sideways, so an upright wheel (with Shift
                // or without) moves it sideways too. A card that scrolls a list
                // of its own takes the wheel first; a sideways wheel stays the
                // flickable's own.
                WheelHandler {
                    objectName: "islandStripWheel"
                    target: null
                    blocking: false
                    enabled: strip.interactive
                    onWheel: event => {
                        const upright = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y;
                        if (upright === 0 || event.angleDelta.x !== 0 || event.pixelDelta.x !== 0)
                            return;
                        strip.contentX = Math.max(0, Math.min(strip.contentX - upright,
                                                              strip.contentWidth - strip.width));
                    }
                }

                Row {
                    id: cards
                    objectName: "islandModuleCards"
                    spacing: 16
                    Repeater {
                        model: shell.stripMade ? shell.model.orderedModules : []
                        // qmllint disable unqualified
                        // Each card's place in the strip, at the width the card
                        // lands at, from the first frame: a card still being made
                        // (between frames, on a busy machine for long) or not yet
                        // bloomed in holds its room, so the cards after it never
                        // shift and jump when it arrives.
                        delegate: Item {
                            id: slot
                            required property string modelData
                            required property int index
                            readonly property Item veil: cardVeil
                            // (A card made from its own file is as wide as that file's
                            // view, which may come a frame after the card.)
                            readonly property bool landed: card.item !== null && card.width > 0
                            width: landed ? card.width : shell.landingWidth(modelData)
                            height: landed ? card.height : Math.max(148, strip.height)

                            Loader {
                                id: card
                                readonly property string modelData: slot.modelData
                                // Its bloom stage shows the card. A card that may stay built
                                // stays as long as the shell, so a quick reopen fades in the
                                // same card instead of building it anew.
                                readonly property bool shown: bloom.stage >= slot.index + 2
                                // Whether the card was shown since the open island last let
                                // its cards go (not read from `item` or set on `active`: both
                                // follow `active` and would make a binding loop).
                                property bool wasShown: false
                                onShownChanged: if (shown) wasShown = true
                                readonly property bool keeps: shell.keepsCards
                                onKeepsChanged: if (!keeps) wasShown = false
                                objectName: "moduleCard_" + modelData
                                active: shown || wasShown && shell.keepsCards
                                        && shell.keptWhenClosed[modelData] === true
                                sourceComponent: shell.moduleCards[modelData] ?? pendingCard
                                // Made between frames: the morph that opens the island
                                // starts at once and keeps its pace while the cards build.
                                asynchronous: true
                                opacity: shown ? 1 : 0
                                scale: shown ? 1 : 0.96
                                transformOrigin: Item.Top
                                // The software renderer draws scaled text glyph by glyph from
                                // the font at every new scale; while the bloom scales the card,
                                // it draws the card once into a layer and scales that instead;
                                // a card out of sight (faded, closed or dropped) keeps none.
                                layer.enabled: !TL.shaderEffects && card.item !== null && opacity > 0
                                               && panel.visible && (scale !== 1 || panel.scale !== 1)
                                layer.smooth: true
                                Behavior on opacity { NumberAnimation { duration: shell.contentMs } }
                                Behavior on scale { NumberAnimation { duration: shell.contentMs } }

                                readonly property alias veil: cardVeil
                                // The card's veil over the music backdrop, under the card.
                                Veil {
                                    id: cardVeil
                                    objectName: "islandCardVeil"
                                    z: -1
                                    visible: shell.contentVeiled && card.item !== null
                                    width: card.width
                                    height: card.height
                                }
                                // Shown before its card is made: the card's face at its size,
                                // where the card lands, with what is coming on it: the card's
                                // name where cards show theirs and faint lines for its content.
                                Rectangle {
                                    objectName: "moduleCardLanding"
                                    visible: !slot.landed
                                    width: slot.width
                                    height: slot.height
                                    radius: 18
                                    color: IslandTheme.cardFill
                                    Column {
                                        x: 10
                                        y: 10
                                        width: parent.width - 20
                                        spacing: 10
                                        Text {
                                            objectName: "moduleCardLandingTitle"
                                            width: parent.width
                                            elide: Text.ElideRight
                                            text: shell.model.cardTitle(slot.modelData)
                                            font: IslandTheme.moduleTitle
                                            color: IslandTheme.textSecondary
                                        }
                                        Repeater {
                                            model: [0.85, 0.6, 0.7]
                                            delegate: Rectangle {
                                                required property real modelData
                                                width: parent.width * modelData
                                                height: 8
                                                radius: 4
                                                color: IslandTheme.controlFill
                                            }
                                        }
                                    }
                                }

                                // A card whose module view has not landed yet keeps its place in the strip.
                                Component {
                                    id: pendingCard
                                    Rectangle {
                                        width: shell.model.cardWidth(card.modelData)
                                        height: Math.max(148, strip.height)
                                        radius: 18
                                        color: IslandTheme.cardFill
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            // Where the strip stands among its cards, in the margin under it.
            TLScrollIndicator {
                objectName: "islandStripIndicator"
                flickable: strip
                horizontal: true
                visible: strip.visible && strip.clip && strip.visibleArea.widthRatio < 1
                height: 4
                anchors.bottomMargin: -10
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                restColor: IslandTheme.controlFillPressed
                movingColor: IslandTheme.textSecondary
            }
            Loader {
                id: filesPanel
                objectName: "islandFilesPanel"
                anchors.fill: parent
                active: shell.appState.islandPanelMode === "files" && shell.appState.staging !== null
                // The panels by their address: their types load when a panel first
                // opens, not with the shell built ahead of the first hover.
                Component.onCompleted: setSource(Qt.resolvedUrl("IslandFilesPanel.qml"), {
                    appState: shell.appState,
                    staging: Qt.binding(() => shell.appState.staging)
                })
            }
            // The AI panel is made between frames (its hundred items, their texts
            // and the blocks of the answer it opens on), so that no turn of the
            // event loop makes all of it, and shows once whole. Meanwhile its two
            // surfaces stand where they will be, in their own colours. It starts
            // once the island has grown to its size (the morph the mode's change
            // starts on the next turn): made while the island grows, the morph's
            // frames waited behind the slices of its making, and the grown window
            // stayed dark for a moment.
            Loader {
                id: aiPanel
                objectName: "islandAIPanel"
                anchors.fill: parent
                readonly property bool wanted: shell.appState.islandPanelMode === "ai" && shell.appState.aiChat !== null
                property bool grown: false
                active: wanted && grown
                onWantedChanged: {
                    grown = false
                    if (wanted)
                        nextTurn.start()
                }
                Timer {
                    id: nextTurn
                    interval: 0
                    onTriggered: aiPanel.startOnceGrown()
                }
                function startOnceGrown() {
                    if (wanted && !shell.appState.islandFrameAnimating)
                        grown = true
                }
                Connections {
                    target: shell.appState
                    function onIslandFrameAnimatingChanged() { aiPanel.startOnceGrown() }
                }
                asynchronous: true
                Component.onCompleted: setSource(Qt.resolvedUrl("IslandAIPanel.qml"), { appState: shell.appState })
            }
            Row {
                objectName: "islandAIPanelLanding"
                visible: aiPanel.wanted && aiPanel.item === null
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 12
                // IslandAIPanel's history and chat, as they are drawn.
                Rectangle {
                    objectName: "aiHistoryLanding"
                    width: 168
                    height: parent.height
                    radius: 16
                    color: Qt.rgba(1, 1, 1, 0.06)
                }
                Rectangle {
                    objectName: "aiChatLanding"
                    width: parent.width - 168 - parent.spacing
                    height: parent.height
                    radius: 16
                    color: Qt.rgba(1, 1, 1, 0.04)
                }
            }
            // The fonts the AI panel draws with, made while its card is in the
            // strip, ahead of the click that opens the panel; a module not
            // enabled makes nothing.
            Loader {
                objectName: "islandAIPanelFonts"
                active: shell.contentBloomed && shell.aiCardShown
                asynchronous: true
                Component.onCompleted: setSource(Qt.resolvedUrl("IslandAIPanelFonts.qml"))
            }
            Loader {
                objectName: "islandLaunchpadPanel"
                anchors.fill: parent
                active: shell.appState.islandPanelMode === "launchpad"
                Component.onCompleted: setSource(Qt.resolvedUrl("IslandLaunchpadPanel.qml"), { appState: shell.appState })
            }
            Text {
                visible: shell.appState.islandPanelMode === "home" && shell.model.orderedModules.length === 0
                         && bloom.stage >= 2
                anchors.centerIn: parent
                text: qsTr("在主页开启方舱小组件")
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.5)
            }
        }
    }

    // The cards that may stay built while the island is closed (while the root
    // keeps the open island, keepsCards): nothing runs in them then, and they
    // reset what they showed on closing. Cards that hold a camera, a photo
    // refresh or an unsent note go.
    readonly property var keptWhenClosed: ({ calendarWeather: true })
    property bool keepsCards: true

    // The width each module's card lands at, known before the card is made:
    // most cards draw at the width the island reserves for them; these draw at
    // their own (the music card narrower while nothing plays).
    function landingWidth(module) {
        switch (module) {
        case "musicStream":
            return appState.music !== null && appState.music.isIdle ? 300 : model.cardWidth(module);
        case "systemMonitor":
            return 210;
        case "mirror":
            return 146;
        case "photos":
            return 118;
        default:
            return model.cardWidth(module);
        }
    }

    // The built module cards by module id; the others keep a placeholder.
    readonly property var moduleCards: ({
        calendarWeather: calendarWeatherModule,
        musicStream: appState.music !== null ? musicModule : undefined,
        pomodoro: pomodoroModule,
        quickNote: quickNoteModule,
        mirror: mirrorModule,
        photos: photosModule,
        fileStaging: fileStagingModule,
        aiChat: aiChatModule,
        appLauncher: appLauncherModule,
        shortcuts: shortcutsModule,
        todos: todosModule,
        systemMonitor: systemMonitorModule
    })

    // qmllint disable unqualified
    Component {
        id: calendarWeatherModule
        IslandCalendarWeatherModule {
            height: Math.max(148, strip.height)
            appState: shell.appState
            settings: shell.settings
        }
    }
    Component {
        id: musicModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandMusicModule.qml"
            properties: ({
                music: Qt.binding(() => shell.appState.music),
                settings: shell.settings
            })
        }
    }
    Component {
        id: quickNoteModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandQuickNoteModule.qml"
            properties: ({
                appState: shell.appState
            })
        }
    }
    Component {
        id: mirrorModule
        IslandHeavyContentGate {
            height: Math.max(148, strip.height)
            appState: shell.appState
            // By its address: the mirror's view imports Qt Multimedia, which the
            // shell, built ahead, must not load while the mirror is off.
            card: Component {
                Loader {
                    Component.onCompleted: setSource(Qt.resolvedUrl("IslandMirrorModule.qml"), {
                        appState: shell.appState,
                        settings: shell.settings
                    })
                }
            }
        }
    }
    Component {
        id: photosModule
        IslandHeavyContentGate {
            height: Math.max(148, strip.height)
            appState: shell.appState
            placeholderWidth: 118
            card: Component {
                Loader {
                    Component.onCompleted: setSource(Qt.resolvedUrl("IslandPhotosModule.qml"), { appState: shell.appState })
                }
            }
        }
    }
    Component {
        id: pomodoroModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandFocusTimerCard.qml"
            properties: ({
                model: shell.model,
                pomodoro: shell.pomodoro
            })
        }
    }
    Component {
        id: fileStagingModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandFileStagingModule.qml"
            properties: ({
                staging: Qt.binding(() => shell.appState.staging)
            })
            handlers: ({
                openPanel: () => shell.model.selectPanel("files")
            })
        }
    }
    Component {
        id: aiChatModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandAIChatModule.qml"
            properties: ({
                engine: Qt.binding(() => shell.appState.aiChat)
            })
            handlers: ({
                openPanel: () => shell.model.selectPanel("ai")
            })
        }
    }
    Component {
        id: appLauncherModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandAppLauncherModule.qml"
            properties: ({
                settings: shell.settings,
                model: shell.model
            })
        }
    }
    Component {
        id: shortcutsModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandShortcutsModule.qml"
            properties: ({
                settings: shell.settings
            })
        }
    }
    Component {
        id: todosModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandTodosModule.qml"
            properties: ({
                appState: shell.appState
            })
            handlers: ({
                openTodoPage: () => shell.model.openTodoPage()
            })
        }
    }
    Component {
        id: systemMonitorModule
        IslandCardFile {
            height: Math.max(148, strip.height)
            file: "IslandSystemMonitorModule.qml"
            properties: ({
                metrics: Qt.binding(() => shell.appState.metrics)
            })
        }
    }
    // qmllint enable unqualified

    component IslandTopTab: Item {
        id: tab
        property string title
        property string symbol
        property string mode
        property string help
        property bool boldRounded: false
        property bool selected: false
        // A click, or a move of the bar under a resting pointer (another panel
        // resizes the window), leaves a hover the pointer did not make: the
        // window reports the pointer where it was before the move. The tooltip
        // then waits until the pointer really moves (two different positions).
        property bool tipArmed: true
        property point tipRestAt: Qt.point(-1, -1)
        signal activated
        function disarmTip() {
            tipArmed = false
            tipRestAt = Qt.point(-1, -1)
        }
        onXChanged: disarmTip()
        Layout.preferredWidth: Math.max(title.length > 0 ? 0 : 28, tabRow.implicitWidth + (title.length > 0 ? 24 : 16))
        Layout.preferredHeight: Math.max(24, tabRow.implicitHeight + 12)
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, tab.selected ? 0.18 : 0.08)
        }
        Row {
            id: tabRow
            anchors.centerIn: parent
            spacing: 5
            Text {
                visible: tab.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph(tab.symbol)
                font.family: Symbols.fontFamily
                font.pixelSize: tab.title.length > 0 ? 12 : 15
                color: Qt.rgba(1, 1, 1, tab.selected ? 1 : 0.88)
            }
            Text {
                visible: tab.title.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: tab.title
                font.pixelSize: 12
                font.weight: tab.boldRounded ? Font.Bold : Font.DemiBold
                color: Qt.rgba(1, 1, 1, tab.selected ? 1 : 0.88)
            }
        }
        MouseArea {
            id: tabArea
            anchors.fill: parent
            hoverEnabled: true
            onPositionChanged: mouse => {
                if (tab.tipArmed)
                    return
                if (tab.tipRestAt.x >= 0 && (mouse.x !== tab.tipRestAt.x || mouse.y !== tab.tipRestAt.y))
                    tab.tipArmed = true
                else
                    tab.tipRestAt = Qt.point(mouse.x, mouse.y)
            }
            onContainsMouseChanged: if (!containsMouse) tab.tipArmed = true
            onClicked: {
                tab.disarmTip()
                tab.activated()
            }
        }
        IslandToolTip {
            visible: tabArea.containsMouse && tab.tipArmed
            text: tab.help
        }
    }

    // Black under a card or a panel while the music backdrop moves behind it. The
    // software renderer paints again whatever lies over a changed item, except
    // where an opaque item hides it; a rounded rectangle is not opaque (its corners
    // show what is below), so two plain rectangles, one across and one down, cover
    // all of it but its four corner squares. Each backdrop frame then paints only
    // those squares and what is outside, and the card or panel over the veil,
    // texts near its edges included, stays as it was drawn. Unlike a layer, the
    // veil is painted only when it changes.
    component Veil: Item {
        id: veil
        property real radius: 18
        // The two plain rectangles: what hides the backdrop.
        readonly property alias across: across
        readonly property alias down: down

        Rectangle {
            anchors.fill: parent
            radius: veil.radius
            color: "black"
        }
        Rectangle {
            id: across
            y: veil.radius
            width: veil.width
            height: Math.max(0, veil.height - 2 * veil.radius)
            color: "black"
        }
        Rectangle {
            id: down
            x: veil.radius
            width: Math.max(0, veil.width - 2 * veil.radius)
            height: veil.height
            color: "black"
        }
    }
}
