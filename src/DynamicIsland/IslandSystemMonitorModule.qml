pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Corvane

// The island's system-status card: rings for processor, memory, disk and load,
// the network rates and the thermal state, memory and disk capacity, core and
// process counts, uptime and a battery badge. It only reads the sampler and
// follows each change it publishes; only the rings' arcs animate.
Rectangle {
    id: card
    required property SystemMetrics metrics

    // The strip reserves 200 for this card; the 10 more are absorbed by the strip's spacing.
    width: 210
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 7

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: qsTr("系统状态")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
            }
            Rectangle {
                id: battery
                objectName: "systemMonitorBattery"
                // A machine without a battery has no figure: no badge at all.
                readonly property bool present: typeof card.metrics.batteryPercent === "number"
                readonly property int level: present ? card.metrics.batteryPercent : 0
                visible: present
                implicitWidth: batteryRow.implicitWidth + 12
                implicitHeight: batteryRow.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.08)
                Row {
                    id: batteryRow
                    anchors.centerIn: parent
                    spacing: 3
                    Text {
                        objectName: "systemMonitorBatteryGlyph"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph(SystemMonitorText.batterySymbol(card.metrics.batteryIsCharging))
                        font.family: Symbols.fontFamily
                        font.pixelSize: 9
                        color: SystemMonitorText.batteryTint(battery.level, card.metrics.batteryIsCharging)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: SystemMonitorText.batteryText(battery.level)
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            MeterRing { objectName: "ringCPU"; label: "CPU"; percent: card.metrics.cpuPercent; tint: SystemColors.cyan }
            Item { Layout.fillWidth: true }
            MeterRing { objectName: "ringMemory"; label: qsTr("内存"); percent: card.metrics.memoryUsedPercent; tint: SystemColors.purple }
            Item { Layout.fillWidth: true }
            MeterRing { objectName: "ringDisk"; label: qsTr("磁盘"); percent: card.metrics.diskUsedPercent; tint: SystemColors.orange }
            Item { Layout.fillWidth: true }
            MeterRing {
                objectName: "ringLoad"
                label: qsTr("负载")
                percent: card.metrics.loadPercent
                tint: SystemColors.mint
                centerText: SystemMonitorText.loadText(card.metrics.loadAverage1m)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            StatChip { objectName: "chipUp"; icon: "arrow.up"; text: SystemMonitorText.throughput(card.metrics.networkUpKBps); tint: SystemColors.green }
            StatChip { objectName: "chipDown"; icon: "arrow.down"; text: SystemMonitorText.throughput(card.metrics.networkDownKBps); tint: SystemColors.cyan }
            Item { Layout.fillWidth: true }
            StatChip {
                objectName: "chipThermal"
                icon: "thermometer.medium"
                text: card.metrics.thermalLabel
                tint: SystemMonitorText.thermalTint(card.metrics.thermalState)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StatChip {
                objectName: "chipMemory"
                icon: "memorychip"
                text: SystemMonitorText.memoryText(card.metrics.memoryUsedGB, card.metrics.memoryTotalGB)
                tint: TL.fade(SystemColors.purple, 0.9)
            }
            StatChip {
                objectName: "chipDisk"
                icon: "externaldrive"
                text: SystemMonitorText.diskFreeText(card.metrics.diskFreeGB)
                tint: TL.fade(SystemColors.orange, 0.9)
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StatChip {
                objectName: "chipCounts"
                icon: "cpu"
                text: SystemMonitorText.countsText(card.metrics.processorCount, card.metrics.processCount)
                tint: TL.fade(SystemColors.cyan, 0.85)
            }
            Item { Layout.fillWidth: true }
            StatChip {
                objectName: "chipUptime"
                icon: "clock.arrow.circlepath"
                text: SystemMonitorText.uptime(card.metrics.uptimeSeconds)
                tint: Qt.rgba(1, 1, 1, 0.5)
            }
        }

        Item { Layout.fillHeight: true }
    }

    component MeterRing: Column {
        id: ring
        property string label
        property real percent
        property color tint
        property string centerText
        readonly property real clamped: SystemMonitorText.ringPercent(percent)
        property real shown: clamped
        Behavior on shown {
            enabled: !IslandTheme.reduceMotion()
            NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
        }
        spacing: 3

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 42
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: Qt.rgba(1, 1, 1, 0.12)
                    strokeWidth: 4.5
                    fillColor: "transparent"
                    PathAngleArc { centerX: 21; centerY: 21; radiusX: 18.75; radiusY: 18.75; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: ring.shown > 0 ? ring.tint : "transparent"
                    strokeWidth: 4.5
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 21; centerY: 21; radiusX: 18.75; radiusY: 18.75
                        startAngle: -90
                        sweepAngle: 3.6 * ring.shown
                    }
                }
            }
            Text {
                objectName: "ringCentre"
                anchors.centerIn: parent
                width: 34
                horizontalAlignment: Text.AlignHCenter
                text: ring.centerText.length > 0 ? ring.centerText : SystemMonitorText.ringText(ring.percent)
                font.pixelSize: ring.centerText.length > 0 ? 8 : 9
                font.weight: Font.Bold
                color: Qt.rgba(1, 1, 1, 0.9)
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(font.pixelSize * 0.7)
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: ring.label
            font.pixelSize: 8
            color: Qt.rgba(1, 1, 1, 0.5)
        }
    }

    component StatChip: Row {
        id: chip
        property string icon
        property string text
        property color tint
        spacing: 3
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Symbols.glyph(chip.icon)
            font.family: Symbols.fontFamily
            font.pixelSize: 8
            font.weight: Font.DemiBold
            color: chip.tint
        }
        Text {
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            font.pixelSize: 9
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.72)
            maximumLineCount: 1
        }
    }
}
