import QtQuick
import Corvane

// The camera mirror card: a small live preview (mirrored unless the user asks
// for the real view), a 2x digital zoom, a rule-of-thirds grid and a snapshot
// that goes to the clipboard. The camera, its rule and the snapshot live in
// IslandMirrorModel; frames reach the preview through its sink, never through
// QML properties.
Rectangle {
    id: card
    required property AppState appState
    required property AppSettings settings
    readonly property bool authorized: mirror.auth === "authorized"

    width: 146
    height: 148
    radius: 18
    color: IslandTheme.cardFill
    clip: true

    IslandMirrorModel {
        id: mirror
        objectName: "mirrorModel"
        appState: card.appState
    }
    Component.onCompleted: mirror.appear()
    Component.onDestruction: mirror.disappear()

    Column {
        anchors.centerIn: parent
        spacing: 6

        Item {
            id: previewArea
            width: 126
            height: 96
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.08)
            }
            Item {
                id: live
                objectName: "mirrorPreview"
                anchors.fill: parent
                visible: mirror.sessionRunning
                clip: true
                // Made while the camera runs: a machine without one, or a
                // card whose camera is off, loads no media stack at all.
                Loader {
                    id: preview
                    objectName: "mirrorVideo"
                    anchors.fill: parent
                    active: mirror.sessionRunning
                    source: "IslandMirrorPreview.qml"
                    onLoaded: mirror.attachPreview(item)
                    onActiveChanged: if (!active) mirror.attachPreview(null)
                    transform: [
                        Scale {
                            origin.x: preview.width / 2
                            xScale: card.settings.mirrorFlip ? -1 : 1
                        },
                        Scale {
                            origin.x: preview.width / 2
                            origin.y: preview.height / 2
                            xScale: Math.max(mirror.zoom, 1)
                            yScale: Math.max(mirror.zoom, 1)
                        }
                    ]
                }
                Canvas {
                    id: grid
                    anchors.fill: parent
                    visible: card.settings.mirrorGrid
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.22)
                        ctx.lineWidth = 0.5
                        ctx.beginPath()
                        for (const f of [1 / 3, 2 / 3]) {
                            ctx.moveTo(width * f, 0)
                            ctx.lineTo(width * f, height)
                            ctx.moveTo(0, height * f)
                            ctx.lineTo(width, height * f)
                        }
                        ctx.stroke()
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    color: "white"
                    opacity: mirror.captureFlash ? 0.75 : 0
                    Behavior on opacity { NumberAnimation { duration: mirror.captureFlash ? 120 : 250 } }
                }
            }
            // The preview's rounded corners: the card colour drawn over them.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 18
                color: "transparent"
                border.color: IslandTheme.cardFill
                border.width: 6
                visible: live.visible
            }
            Column {
                objectName: "mirrorPlaceholder"
                visible: !mirror.sessionRunning
                anchors.centerIn: parent
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Symbols.glyph("person.crop.circle")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 26
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
                Text {
                    objectName: "mirrorPlaceholderText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: mirror.placeholderText
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
            }
        }

        Row {
            visible: card.authorized
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            IslandControlButton {
                symbol: card.settings.mirrorFlip ? "arrow.left.and.right.righttriangle.left.righttriangle.right.fill"
                                                 : "arrow.left.and.right.righttriangle.left.righttriangle.right"
                symbolSize: 10
                active: card.settings.mirrorFlip
                help: card.settings.mirrorFlip ? qsTr("镜像中（点击看真实视角）") : qsTr("真实视角（点击照镜子）")
                onClicked: card.settings.mirrorFlip = !card.settings.mirrorFlip
            }
            Item {
                implicitWidth: zoomButton.implicitWidth
                implicitHeight: zoomButton.implicitHeight
                IslandControlButton {
                    id: zoomButton
                    active: mirror.zoom > 1
                    help: qsTr("数码缩放")
                    onClicked: mirror.cycleZoom()
                }
                Text {
                    anchors.centerIn: parent
                    text: mirror.zoom > 1 ? "2x" : "1x"
                    font.pixelSize: 8
                    font.bold: true
                    color: mirror.zoom > 1 ? "black" : IslandTheme.textSecondary
                }
            }
            IslandControlButton {
                symbol: "squareshape.split.3x3"
                symbolSize: 10
                active: card.settings.mirrorGrid
                help: qsTr("九宫格参考线")
                onClicked: card.settings.mirrorGrid = !card.settings.mirrorGrid
            }
            IslandControlButton {
                objectName: "mirrorSnapshot"
                symbol: "camera.fill"
                symbolSize: 10
                help: qsTr("拍照并复制到剪贴板")
                onClicked: mirror.capturePhoto()
            }
        }
        Text {
            objectName: "mirrorAccessButton"
            visible: !card.authorized
            anchors.horizontalCenter: parent.horizontalCenter
            text: mirror.accessButtonText
            font.pixelSize: 9
            font.weight: Font.Medium
            color: "#32d2f5"
            MouseArea {
                anchors.fill: parent
                onClicked: mirror.requestAccess()
            }
        }
    }
}
