pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The calendar-and-weather card: on the left the weather (condition, large
// temperature, the city that can be edited in place, today's range, details and,
// where the column has room, the snapshot's age), or "no weather" and why,
// the holiday countdown and the zodiac chip; on the right the current month
// with lunar days, festivals, holiday marks and todo dots. The texts and the
// grid come from IslandCalendarWeatherModel; this file is layout and pointer
// handling. Only passing state lives here: the zodiac panel, the day whose todo
// panel is open, and the city draft.
Item {
    id: card
    required property AppState appState
    required property AppSettings settings
    readonly property alias model: calendar

    property bool showZodiac: false
    property string todoHoverDayKey: ""
    property Item todoHoverCell: null
    readonly property bool cityFocused: cityInput.activeFocus

    width: 400
    height: 148

    // The system palette of dark surfaces.
    readonly property color orange: "#ff9f0a"
    readonly property color green: "#30d158"
    readonly property color red: "#ff453a"
    readonly property color cyan: "#64d2ff"
    readonly property color yellow: "#ffd60a"
    readonly property color pink: "#ff375f"

    IslandCalendarWeatherModel {
        id: calendar
        objectName: "calendarWeatherModel"
        metrics: card.appState.metrics
        weather: card.appState.weather
        todos: card.appState.todos
    }

    // The field reports its focus into the island's text editing, so a pointer
    // leaving the island does not close it mid-typing; focus lost while the
    // field is open commits the city as Return does.
    onCityFocusedChanged: {
        card.appState.islandTextEditing = card.cityFocused
        if (!card.cityFocused && calendar.editingCity)
            calendar.commitCity(cityInput.text)
    }
    // The shell may keep the card while the island is closed: what it showed is
    // reset on closing, as a new card would start.
    Connections {
        target: card.settings
        function onIslandExpandedChanged() {
            if (card.settings.islandExpanded)
                return
            if (card.cityFocused)
                cityInput.focus = false
            card.showZodiac = false
            card.todoHoverDayKey = ""
        }
    }
    Component.onDestruction: {
        if (card.cityFocused)
            card.appState.islandTextEditing = false
    }

    // Background: card fill, the weather backdrop dimmed, a dark veil for the
    // text. The backdrop's brightest part (the sun's disc) falls on the month
    // grid: under the dates it is dimmed further, so they read over any weather.
    readonly property color veilColor: Qt.rgba(0, 0, 0, 0.28)
    readonly property rect gridScrim: Qt.rect(monthGrid.x - 6, monthGrid.y - 6, monthGrid.width + 12,
                                              Math.min(monthGrid.height + 12, card.height - monthGrid.y))
    readonly property color gridScrimColor: Qt.rgba(0, 0, 0, 0.45)
    // While the weather moves, the backdrop paints these surfaces into its own
    // frames; without weather they are plain items.
    Rectangle {
        visible: !backdrop.visible
        anchors.fill: parent
        radius: 18
        color: IslandTheme.cardFill
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: card.veilColor
        }
        Rectangle {
            objectName: "calendarGridScrim"
            x: card.gridScrim.x
            y: card.gridScrim.y
            width: card.gridScrim.width
            height: card.gridScrim.height
            radius: 10
            color: card.gridScrimColor
        }
    }
    WeatherAtmosphereCanvas {
        id: backdrop
        objectName: "weatherBackdrop"
        // Without a forecast there is no weather to draw.
        visible: calendar.hasSnapshot
        anchors.fill: parent
        cornerRadius: 18
        underColor: IslandTheme.cardFill
        sceneOpacity: 0.55
        veilColor: card.veilColor
        shadeRect: card.gridScrim
        shadeRadius: 10
        shadeColor: card.gridScrimColor
        kind: WeatherAtmosphere.resolved(calendar.conditionText, calendar.windKmh)
        compact: true
        quality: WeatherAtmosphere.island
        // Nothing moves in a closing island: it stops as the collapse starts.
        paused: !visible || !card.settings.islandExpanded || card.appState.islandCollapseMorphing
    }
    // Everything over the backdrop. While the weather moves on the software
    // renderer, the picture below shows it.
    Item {
        id: overlay
        anchors.fill: parent
        // A press elsewhere on the card takes the focus from the city field, which
        // commits the city.
        MouseArea {
            anchors.fill: parent
            enabled: calendar.editingCity
            onPressed: mouse => {
                cityInput.focus = false
                mouse.accepted = false
            }
        }

        // ---- Weather column ----
        Item {
            id: weatherColumn
            x: 14
            y: 14
            width: 148
            height: card.height - 28

            Column {
                id: weatherLines
                width: parent.width
                spacing: 6

                Item {
                    width: parent.width
                    height: 30
                    Text {
                        id: symbol
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph(calendar.weatherSymbol)
                        font.family: Symbols.fontFamily
                        font.pixelSize: 18
                        color: calendar.hasSnapshot ? card.yellow : Qt.rgba(1, 1, 1, 0.45)
                    }
                    Text {
                        objectName: "calendarConditionText"
                        anchors.left: symbol.right
                        anchors.leftMargin: 6
                        anchors.right: temperature.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: calendar.conditionText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    Text {
                        id: temperature
                        objectName: "calendarTemperatureText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: calendar.tempText
                        font.pixelSize: 26
                        font.bold: true
                        color: calendar.hasSnapshot ? card.orange : Qt.rgba(1, 1, 1, 0.35)
                    }
                }

                // The city (a button, or the field while it is edited) and today's range.
                Item {
                    width: parent.width
                    height: 16
                    Item {
                        id: cityButton
                        objectName: "calendarCityButton"
                        visible: !calendar.editingCity
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: cityRow.implicitWidth
                        height: 16
                        Row {
                            id: cityRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Symbols.glyph("location.fill")
                                font.family: Symbols.fontFamily
                                font.pixelSize: 7
                                color: Qt.rgba(card.cyan.r, card.cyan.g, card.cyan.b, 0.9)
                            }
                            Text {
                                objectName: "calendarCityText"
                                anchors.verticalCenter: parent.verticalCenter
                                // Leaves room for the range at the row's other end.
                                width: Math.min(implicitWidth, range.x - 5 - 10)
                                text: calendar.cityText
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 10
                                font.weight: Font.Medium
                                color: Qt.rgba(card.cyan.r, card.cyan.g, card.cyan.b, 0.9)
                            }
                        }
                        MouseArea {
                            id: cityArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: card.beginCityEdit()
                        }
                        // Below the city: above it would cover the condition and temperature.
                        IslandToolTip {
                            y: parent.height + 4
                            visible: cityArea.containsMouse
                            text: (calendar.ageText.length > 0 ? calendar.ageText + "\n" : "")
                                  + qsTr("点击修改城市（留空自动定位）")
                        }
                    }
                    TextInput {
                        id: cityInput
                        objectName: "calendarCityField"
                        visible: calendar.editingCity
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: 56
                        font.pixelSize: 10
                        color: "white"
                        selectionColor: Qt.rgba(0, 0.73, 1, 0.5)
                        selectByMouse: true
                        clip: true
                        // Committed first, so the focus it then gives up commits nothing more.
                        onAccepted: {
                            calendar.commitCity(text)
                            cityInput.focus = false
                        }
                        Keys.onEscapePressed: cityInput.focus = false
                        Text {
                            anchors.fill: parent
                            visible: cityInput.text.length === 0
                            text: qsTr("城市名")
                            font.pixelSize: 10
                            color: Qt.rgba(1, 1, 1, 0.35)
                        }
                    }
                    Row {
                        id: range
                        objectName: "calendarRange"
                        visible: calendar.hasSnapshot
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        Text {
                            text: "▾" + calendar.lowText
                            font.pixelSize: 10
                            color: card.cyan
                        }
                        Text {
                            text: "▴" + calendar.highText
                            font.pixelSize: 10
                            color: card.pink
                        }
                    }
                }

                Repeater {
                    model: calendar.detailLines
                    delegate: Text {
                        required property string modelData
                        required property int index
                        objectName: "calendarDetailLine"
                        width: weatherColumn.width
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        // Why there is no weather may take a second line.
                        wrapMode: calendar.hasSnapshot ? Text.NoWrap : Text.Wrap
                        maximumLineCount: calendar.hasSnapshot ? 1 : 2
                        font.pixelSize: 10
                        fontSizeMode: index === 0 && calendar.hasSnapshot ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: 9
                        color: Qt.rgba(1, 1, 1, index === 0 || !calendar.hasSnapshot ? 0.5 : 0.45)
                    }
                }
            }

            // How old the weather is, where the column has room for it above the
            // countdown; the city's tooltip says it always.
            Text {
                objectName: "calendarWeatherAge"
                y: weatherLines.height + 6
                width: parent.width
                visible: calendar.ageText.length > 0 && y + height + 4 <= bottomLines.y
                text: calendar.ageText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.35)
            }

            // The countdown and the chip sit at the bottom; spare height stays above them.
            Column {
                id: bottomLines
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 6

                Row {
                    objectName: "calendarHolidayCountdown"
                    visible: calendar.hasHoliday
                    spacing: 3
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph(calendar.holidayToday ? "party.popper.fill" : "beach.umbrella.fill")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 10
                        color: calendar.holidayToday ? card.yellow : card.green
                    }
                    Text {
                        objectName: "calendarHolidayText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: calendar.holidayText
                        font.pixelSize: 10
                        font.weight: calendar.holidayToday ? Font.Medium : Font.Normal
                        color: calendar.holidayToday ? Qt.rgba(card.yellow.r, card.yellow.g, card.yellow.b, 0.95)
                                                     : Qt.rgba(1, 1, 1, 0.6)
                    }
                }

                Rectangle {
                    id: zodiacChip
                    objectName: "calendarZodiacChip"
                    width: chipRow.implicitWidth + 12
                    height: chipRow.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.08)
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 3
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: calendar.zodiacSymbol
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.8)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: calendar.zodiacName
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: Qt.rgba(1, 1, 1, 0.8)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Symbols.glyph("info.circle")
                            font.family: Symbols.fontFamily
                            font.pixelSize: 8
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.showZodiac = !card.showZodiac
                    }
                    // The zodiac panel (IslandCalendarZodiacPanel.qml).
                    Loader {
                        id: zodiacPanel
                        // Where the chip is: the panel's parent item.
                        anchors.fill: parent
                    }
                }
            }
        }

        // ---- Month grid ----
        Column {
            id: monthGrid
            objectName: "calendarMonthGrid"
            x: 176
            y: 14
            width: 210
            spacing: 4

            Item {
                width: parent.width
                height: 14
                Text {
                    objectName: "calendarMonthTitle"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: calendar.grid.month + "月"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: calendar.grid.lunarTitle
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
            }
            Row {
                Repeater {
                    model: ["一", "二", "三", "四", "五", "六", "日"]
                    delegate: Text {
                        required property string modelData
                        width: 30
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.35)
                    }
                }
            }
            // The days are made between frames with the card, one by one; a day
            // still being made either holds no place yet (the days after it move up
            // into its slot) or shows blank. The grid shows while every day of the
            // month is made and in place: read from the repeater's own days each time
            // one comes or goes, so nothing kept on the side can fall out of step.
            Grid {
                id: dayGrid
                objectName: "calendarDayGrid"
                property bool whole: false
                columns: 7
                visible: whole
                // The last day is made last: a grid still filling stops at once.
                function check() {
                    let all = days.count > 0
                    for (let i = days.count - 1; all && i >= 0; --i) {
                        const day = days.itemAt(i)
                        all = day !== null && day.parent === dayGrid && day.made === true // qmllint disable
                    }
                    whole = all
                }
                onChildrenChanged: check()
                Repeater {
                    id: days
                    model: calendar.grid
                    delegate: dayCell
                    onItemAdded: dayGrid.check()
                    onItemRemoved: dayGrid.check()
                    onCountChanged: dayGrid.check()
                }
            }
        }
    }
    // Over moving weather the texts above come to the screen as one picture
    // (PictureOverMotion).
    PictureOverMotion {
        objectName: "calendarOverlayPicture"
        source: overlay
        active: !TL.shaderEffects && backdrop.visible && backdrop.timeline.running
        strips: 3
    }

    Component {
        id: dayCell
        Item {
            id: cell
            required property int day
            required property string dayKey
            required property string secondLine
            required property int secondLineTone
            required property bool isToday
            required property bool isSelected
            required property bool inHoliday
            required property bool isMakeupWorkday
            required property int todoCount
            required property int openCount
            required property string toolTip
            required property int index
            objectName: day > 0 ? "calendarDay_" + dayKey : "calendarBlank"
            // The model holds six weeks; the month's own take their places.
            visible: index < calendar.grid.weekRows * 7
            width: 30
            height: 23
            // Complete: every binding of the day has its value.
            property bool made: false
            Component.onCompleted: {
                cell.made = true
                dayGrid.check()
            }

            Rectangle {
                visible: cell.day > 0
                anchors.fill: parent
                radius: 4
                color: cell.isToday ? Qt.rgba(card.orange.r, card.orange.g, card.orange.b, 0.3) : "transparent"
                border.width: cell.isSelected && !cell.isToday ? 0.8 : 0
                border.color: Qt.rgba(1, 1, 1, 0.5)
            }
            Text {
                visible: cell.day > 0
                x: 0
                y: 1
                width: parent.width
                height: 11
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: cell.day
                font.pixelSize: 10
                font.bold: cell.isToday
                color: cell.isToday ? card.orange
                                    : cell.inHoliday ? Qt.rgba(card.green.r, card.green.g, card.green.b, 0.9)
                                                     : Qt.rgba(1, 1, 1, 0.8)
                Text {
                    visible: cell.inHoliday || cell.isMakeupWorkday
                    x: parent.width / 2 + parent.contentWidth / 2 - 1
                    y: -2
                    text: cell.inHoliday ? "休" : "班"
                    font.pixelSize: 6
                    font.bold: true
                    color: cell.inHoliday ? card.green : card.red
                }
            }
            Text {
                visible: cell.day > 0
                x: 1
                y: 12
                width: parent.width - 2
                height: 8
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: cell.secondLine
                font.pixelSize: 8
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 6
                elide: Text.ElideRight
                color: cell.secondLineTone === 1 ? Qt.rgba(card.red.r, card.red.g, card.red.b, 0.9)
                     : cell.secondLineTone === 2 ? Qt.rgba(card.cyan.r, card.cyan.g, card.cyan.b, 0.85)
                                                 : Qt.rgba(1, 1, 1, 0.35)
            }
            Rectangle {
                visible: cell.day > 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                width: 3
                height: 3
                radius: 1.5
                color: cell.todoCount > 0 ? Qt.rgba(card.green.r, card.green.g, card.green.b, 0.9) : "transparent"
            }
            MouseArea {
                id: cellArea
                objectName: "calendarDayArea"
                enabled: cell.day > 0
                anchors.fill: parent
                hoverEnabled: true
                onClicked: calendar.grid.select(cell.dayKey)
                onContainsMouseChanged: {
                    if (containsMouse && cell.openCount > 0) {
                        card.todoHoverCell = cell
                        card.todoHoverDayKey = cell.dayKey
                    } else if (card.todoHoverDayKey === cell.dayKey) {
                        card.todoHoverDayKey = ""
                    }
                }
            }
            IslandToolTip {
                visible: cellArea.containsMouse && card.todoHoverDayKey !== cell.dayKey
                text: cell.toolTip
            }
        }
    }

    // The todos of the day under the pointer, under its cell: one panel that
    // moves from cell to cell (IslandCalendarDayPanel.qml).
    Loader {
        id: dayPopover
    }
    // The panels are made the first time they show, and kept.
    onShowZodiacChanged: {
        if (card.showZodiac && zodiacPanel.status === Loader.Null)
            zodiacPanel.setSource(Qt.resolvedUrl("IslandCalendarZodiacPanel.qml"), { card: card })
    }
    onTodoHoverDayKeyChanged: {
        if (card.todoHoverDayKey !== "" && dayPopover.status === Loader.Null)
            dayPopover.setSource(Qt.resolvedUrl("IslandCalendarDayPanel.qml"), { card: card })
    }

    function beginCityEdit() {
        cityInput.text = calendar.beginCityEdit()
        card.appState.islandTextEditing = true
        cityInput.forceActiveFocus()
        cityInput.selectAll()
    }
}
