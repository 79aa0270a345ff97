pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvane

// A gallery of the four weather moods: chips to choose one, a large moving
// preview of the chosen mood and a row of its four cards. The choice is the
// gallery's own (sun each time it is made); nothing is stored or told. At most
// two backdrops move: the preview and the selected card. On Qt Quick's software
// renderer, where each of their frames repaints the page on the CPU, all stand
// still.
Rectangle {
    id: gallery
    property int selected: WeatherAtmosphere.sun

    implicitHeight: content.implicitHeight + 32
    radius: 18
    color: Qt.rgba(0.07, 0.08, 0.11, 1)
    border.color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 0.8

    function choose(kind) {
        selected = kind
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 14

        Column {
            spacing: 3
            Text {
                objectName: "showcaseTitle"
                text: qsTr("天气动效卡片")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                // The page's dark text would vanish on the gallery's dark panel.
                color: TL.textOnDark
            }
            Text {
                text: qsTr("晴 / 风 / 雨 / 雪 并排预览；点选可切换焦点氛围")
                font.pixelSize: 11
                color: TL.textSecondary
            }
        }

        Row {
            spacing: 8
            Repeater {
                model: WeatherAtmosphere.allCases
                delegate: Rectangle {
                    id: chip
                    required property int modelData
                    readonly property bool chosen: gallery.selected === modelData
                    objectName: "weatherChip_" + modelData
                    width: chipRow.implicitWidth + 24
                    height: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: chosen ? TL.fade(WeatherAtmosphere.accent(modelData), 0.85) : TL.fade(TL.textPrimary, 0.06)
                    Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 5
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Symbols.glyph(WeatherAtmosphere.symbolName(chip.modelData))
                            font.family: Symbols.fontFamily
                            font.pixelSize: 13
                            color: chip.chosen ? "white" : TL.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: WeatherAtmosphere.title(chip.modelData)
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: chip.chosen ? "white" : TL.textSecondary
                        }
                    }
                    TLClickArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onActivated: gallery.choose(chip.modelData)
                    }
                }
            }
        }

        Item {
            objectName: "weatherPreview"
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            WeatherAtmosphereCanvas {
                objectName: "weatherPreviewBackdrop"
                anchors.fill: parent
                kind: gallery.selected
                compact: false
                paused: GraphicsInfo.api === GraphicsInfo.Software
                quality: WeatherAtmosphere.preview
                cornerRadius: 18
            }
            Rectangle {
                anchors.fill: parent
                radius: 18
                gradient: Gradient {
                    GradientStop { position: 0.5; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.5) }
                }
            }
            Column {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 18
                spacing: 6
                Text {
                    objectName: "weatherPreviewTitle"
                    text: WeatherAtmosphere.title(gallery.selected)
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: "white"
                }
                Text {
                    text: WeatherAtmosphere.subtitle(gallery.selected)
                    font.pixelSize: 13
                    color: Qt.rgba(1, 1, 1, 0.65)
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 18
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.10)
                border.width: 0.8
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: WeatherAtmosphere.allCases
                delegate: AnimatedWeatherCard {
                    required property int modelData
                    objectName: "weatherCard_" + modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 140
                    Layout.preferredWidth: 160
                    kind: modelData
                    city: qsTr("预览")
                    isSelected: gallery.selected === modelData
                    onActivated: gallery.choose(modelData)
                }
            }
        }
    }
}
