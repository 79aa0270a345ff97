import QtQuick
import Corvane

// A clickable card of one weather mood over its animated backdrop: the mood's
// symbol, title, sample temperature, subtitle and a place name. Only a selected
// card's backdrop moves, and none on Qt Quick's software renderer. A click anywhere on it (the backdrop takes none) emits
// `activated`; with no handler it does nothing.
Item {
    id: card
    property int kind: WeatherAtmosphere.sun
    property string city
    property bool isSelected: false
    signal activated

    readonly property color accent: WeatherAtmosphere.accent(kind)
    readonly property int transitionMs: 250

    implicitWidth: 160
    implicitHeight: 168
    height: 168

    TLRectangularGlow {
        anchors.fill: face
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        glowRadius: 10
        cornerRadius: 16 + glowRadius
        color: TL.fade(card.accent, 0.25)
        opacity: card.isSelected ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: card.transitionMs; easing.type: Easing.InOutQuad } }
    }

    Item {
        id: face
        anchors.fill: parent

        WeatherAtmosphereCanvas {
            objectName: "weatherCardBackdrop"
            anchors.fill: parent
            kind: card.kind
            compact: false
            paused: !card.isSelected || GraphicsInfo.api === GraphicsInfo.Software
            quality: WeatherAtmosphere.preview
            cornerRadius: 16
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(titleRow.implicitHeight, temperature.implicitHeight)
                Row {
                    id: titleRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph(WeatherAtmosphere.symbolName(card.kind))
                        font.family: Symbols.fontFamily
                        font.pixelSize: 15
                        color: card.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: WeatherAtmosphere.title(card.kind)
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Qt.rgba(1, 1, 1, 0.92)
                    }
                }
                Text {
                    id: temperature
                    objectName: "weatherCardTemperature"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // A true minus sign, as the cards print it.
                    text: String(WeatherAtmosphere.sampleTemp(card.kind)).replace("-", "−") + "°"
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    color: card.accent
                }
            }
            Text {
                text: WeatherAtmosphere.subtitle(card.kind)
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.55)
            }
            Text {
                width: parent.width
                text: card.city
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.40)
            }
        }
        Rectangle {
            objectName: "weatherCardBorder"
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: card.isSelected ? 1.6 : 0.8
            border.color: card.isSelected ? TL.fade(card.accent, 0.85) : Qt.rgba(1, 1, 1, 0.10)
            Behavior on border.color { ColorAnimation { duration: card.transitionMs; easing.type: Easing.InOutQuad } }
        }
    }

    TLClickArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        focusRadius: 19
        onActivated: card.activated()
    }
}
