// Bound: the side labels read the preview through its id.
pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// A model of the collapsed island for the home page: the chosen side labels on
// one line each, and in the middle either the running focus timer or the eye with
// the music indicator. It shows no notices, front application or song text.
Item {
    id: preview
    required property AppSettings appSettings
    required property HomePageModel model

    readonly property bool showLeft: appSettings.customIconsEnabled && appSettings.leftIcon !== ""
    readonly property bool showRight: appSettings.customIconsEnabled && appSettings.rightIcon !== ""
    readonly property color centreColor: Qt.rgba(1, 1, 1, 0.85)

    implicitWidth: pill.width + 20
    implicitHeight: pill.height

    component SideLabel: Text {
        property string kind
        // One line in the pill: the label's line breaks become blanks.
        text: String(preview.model.labels[kind] ?? "").replace(/\n/g, " ")
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.pixelSize: 9
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.88)
    }

    Item {
        id: pill
        x: 10
        width: row.implicitWidth + 24
        height: row.implicitHeight + 14

        TLGradientShape {
            anchors.fill: parent
            radius: -1
            fillColors: ["black"]
            // Qt 6.4's qmllint does not know that a QVariantList reaches QML as an array.
            strokeColors: TL.spectrumColors.map(c => TL.fade(c, 0.5)) // qmllint disable type
            strokeWidth: 0.8
            strokeInside: true
            layer.enabled: TL.shaderEffects
            layer.effect: TLDropShadow {
                horizontalOffset: 0
                verticalOffset: 2
                radius: 6
                samples: 13
                cached: true
                color: Qt.rgba(0, 0, 0, 0.25)
            }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6

            SideLabel {
                objectName: "previewLeft"
                anchors.verticalCenter: parent.verticalCenter
                visible: preview.showLeft
                kind: preview.appSettings.leftIcon
            }
            Row {
                id: centre
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    objectName: "previewFocus"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: preview.model.focusRunning
                    text: "专注中"
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    color: preview.centreColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: preview.model.focusRunning
                    text: preview.model.focusTime
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    color: preview.centreColor
                }
                Text {
                    objectName: "previewEye"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !preview.model.focusRunning
                    text: Symbols.glyph("eye.fill")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 10
                    color: preview.centreColor
                }
                Text {
                    objectName: "previewWaveform"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !preview.model.focusRunning && preview.model.musicLive
                    text: Symbols.glyph("waveform")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 10
                    color: preview.centreColor
                }
                Rectangle {
                    objectName: "previewIdleBar"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !preview.model.focusRunning && !preview.model.musicLive
                    width: 28
                    height: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.15)
                }
            }
            SideLabel {
                objectName: "previewRight"
                anchors.verticalCenter: parent.verticalCenter
                visible: preview.showRight
                kind: preview.appSettings.rightIcon
            }
        }
    }
}
