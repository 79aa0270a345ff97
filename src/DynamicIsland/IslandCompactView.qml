import QtQuick
import Corvane

// The collapsed island: one row with the resolved content, optionally flanked by
// the chosen side labels, on a dark capsule with a gradient outline. A click
// anywhere toggles the island; a middle click puts away the notice it shows
// (its tool tip says so where the pill stays under the pointer). Every slot
// reads the one resolved face in `compact`; nothing here resolves the content
// itself.
Item {
    id: pill
    required property IslandCompactModel compact
    // The music bar replaces the capsule when the face asks for it; it needs both.
    property MusicNowPlayingStore music: null
    property AppSettings settings: null
    readonly property bool showsMusicBar: compact.showsMusicBar && music !== null && settings !== null
    property real pillHeight: 28
    property bool hoverPrimed: false
    readonly property bool showsNotice: compact.faceKind === IslandCompactModel.Kind.notice && !showsMusicBar
    signal clicked
    signal dismissNotice

    implicitHeight: pillHeight
    transformOrigin: Item.Top
    scale: hoverPrimed ? 1.025 : 1
    Behavior on scale {
        NumberAnimation { duration: IslandTheme.microSpringMs(); easing.type: Easing.OutCubic }
    }

    // By its address: the bar's types (artwork, wave strip, their effects and
    // tool tips) load when music first plays, not with every pill.
    Loader {
        anchors.centerIn: pill
        width: pill.width - 12
        active: pill.showsMusicBar
        Component.onCompleted: setSource(Qt.resolvedUrl("IslandCompactMusicBar.qml"), {
            objectName: "compactMusicBar",
            music: pill.music,
            settings: pill.settings
        })
    }

    Item {
        id: capsule
        objectName: "compactCapsule"
        visible: !pill.showsMusicBar
        anchors.centerIn: parent
        height: Math.max(pill.pillHeight - 6, 22)
        width: Math.min(row.implicitWidth + 20, pill.width - 12)
        // What the row may spend on the title: the panel's width less the row's
        // padding, the capsule's padding and every other visible element.
        readonly property real titleRoom: Math.max(0, pill.width - 12 - 20 - row.slotsWidth)

        // The capsule's glow, painted: a shader effect would leave the capsule
        // undrawn under Qt Quick's software renderer.
        TLSoftShadow {
            anchors.fill: background
            anchors.margins: -blur
            blur: pill.hoverPrimed ? 10 : 5
            offset: Qt.point(0, 2)
            color: pill.hoverPrimed ? TL.fade(TL.tropical, 0.26) : TL.fade(TL.lagoon, 0.12)
        }

        TLGradientShape {
            id: background
            anchors.fill: parent
            fillColors: [Qt.rgba(0.03, 0.04, 0.06, 1), Qt.rgba(0.07, 0.08, 0.11, 1)]
            fillStart: Qt.point(0.5, 0)
            fillEnd: Qt.point(0.5, 1)
            strokeColors: pill.hoverPrimed
                          ? [TL.fade(TL.lagoon, 0.85), TL.fade(TL.sunset, 0.72), TL.fade(TL.tropical, 0.68)]
                          : [TL.fade(TL.lagoon, 0.52), TL.fade(TL.sunset, 0.38), TL.fade(TL.tropical, 0.32)]
            strokeWidth: pill.hoverPrimed ? 1.1 : 0.85
        }

        Row {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, capsule.width - 20)
            spacing: 6
            // Width of the side slots and the notice symbol with their spacing.
            readonly property real slotsWidth: (leadingLabel.visible ? leadingLabel.implicitWidth + spacing : 0)
                                               + (appIcon.visible ? appIcon.width + spacing : 0)
                                               + (noticeSymbol.visible ? noticeSymbol.implicitWidth + 6 : 0)
                                               + (trailingLabel.visible ? trailingLabel.implicitWidth + spacing : 0)

            // Each slot's text is made only while its face shows it: Qt Quick lays a
            // Text out (and loads its font) even while it is hidden or empty, and the
            // idle pill shows none. The ids of this file stay in reach inside those
            // components (a Loader's component cannot be bound in this Qt).
            // qmllint disable unqualified

            // Leading slot: a custom side label, else the front application's icon.
            Loader {
                id: leadingLabel
                active: pill.compact.leading === IslandCompactModel.Leading.label
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    text: pill.compact.leadingText
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.88)
                    maximumLineCount: 1
                }
            }
            AppIconView {
                id: appIcon
                visible: pill.compact.leading === IslandCompactModel.Leading.appIcon
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                size: 14
                path: visible ? pill.compact.frontAppPath : ""
            }

            // Core slot, by the kind of content.
            Loader {
                active: pill.compact.faceKind === IslandCompactModel.Kind.pomodoro
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Row {
                    spacing: 10
                    Text {
                        id: focusLabel
                        objectName: "compactPomodoroLabel"
                        text: qsTr("专注中")
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    // On the label's baseline: the Chinese label's font sets
                    // a taller line than the digits', and tops lined up would
                    // lift the digits above the label's middle.
                    Text {
                        anchors.baseline: focusLabel.baseline
                        objectName: "compactPomodoroTime"
                        text: pill.compact.primaryText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: "white"
                    }
                }
            }
            Loader {
                id: noticeSymbol
                active: pill.compact.faceKind === IslandCompactModel.Kind.notice
                        || pill.compact.faceKind === IslandCompactModel.Kind.music
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    text: Symbols.glyph(pill.compact.faceKind === IslandCompactModel.Kind.music ? "music.note"
                                                                                    : "bell.fill")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 11
                    color: "white"
                }
            }
            Loader {
                active: noticeSymbol.active
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    objectName: "compactNoticeTitle"
                    width: Math.min(implicitWidth, capsule.titleRoom)
                    text: pill.compact.primaryText
                    textFormat: Text.PlainText
                    font: pill.compact.titleFont
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Loader {
                active: pill.compact.faceKind === IslandCompactModel.Kind.frontApp
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    objectName: "compactAppName"
                    width: Math.min(implicitWidth, capsule.titleRoom)
                    text: pill.compact.primaryText
                    textFormat: Text.PlainText
                    font: pill.compact.titleFont
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Rectangle {
                visible: pill.compact.faceKind === IslandCompactModel.Kind.idle
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 6
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.15)
            }

            // Trailing slot: the front application's detail, else a custom side label.
            Loader {
                id: trailingLabel
                active: pill.compact.trailingText.length > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Text {
                    text: pill.compact.trailingText
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, pill.compact.faceKind === IslandCompactModel.Kind.frontApp ? 0.85 : 0.88)
                    maximumLineCount: 1
                }
            }
            // qmllint enable unqualified
        }
    }

    TapHandler {
        onTapped: pill.clicked()
    }
    TapHandler {
        acceptedButtons: Qt.MiddleButton
        onTapped: if (pill.showsNotice) pill.dismissNotice()
    }

    // The dismiss gesture's tool tip, made only while a notice is shown (by its
    // address, as the music bar above), and only where the pill stays under the
    // pointer: when hovering opens the island, the open island has taken the
    // pill's place long before the tip would show or a click could land. It
    // follows the island's own hover (`hoverPrimed`), not a hover handler of the
    // pill's: the open island, readied under the pill as the pointer arrives,
    // takes the hover from everything beneath it.
    Loader {
        anchors.fill: capsule
        active: pill.showsNotice && pill.settings !== null && pill.settings.expandMode !== "hover"
        Component.onCompleted: setSource(Qt.resolvedUrl("IslandCompactNoticeTip.qml"), {
            hovered: Qt.binding(() => pill.hoverPrimed),
            gap: Qt.binding(() => Math.max(2, (pill.pillHeight - capsule.height) / 2))
        })
    }
}
