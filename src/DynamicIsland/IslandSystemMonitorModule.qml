pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvane

// The island's system-status card: rings for processor, memory, disk and load,
// the network rates and the thermal state, memory and disk capacity, core and
// process counts, uptime and a battery badge. It only reads the sampler and
// follows each change it publishes: a card whose figures stand still draws
// nothing, and a new figure draws its text once and sweeps its ring there in
// two steps.
Rectangle {
    id: card
    required property SystemMetrics metrics

    // The strip reserves 200 for this card; the 10 more are absorbed by the strip's spacing.
    width: 210
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    // One stepper for every ring: a sample's figures land in one turn, so the
    // rings that moved take their steps together, each step one drawing (an
    // animation would draw at the display's rate for as long as it runs). The
    // first step is drawn with the new figures' texts, the last one a moment
    // later: two drawings per sample.
    readonly property int sweepSteps: 2
    property int sweepStepsLeft: 0
    readonly property bool sweeping: sweepTimer.running
    signal sweepStep
    function startSweep() {
        card.sweepStepsLeft = card.sweepSteps - 1;
        if (!sweepTimer.running)
            sweepTimer.start();
    }
    Timer {
        id: sweepTimer
        interval: 120
        repeat: true
        onTriggered: {
            card.sweepStep();
            card.sweepStepsLeft -= 1;
            if (card.sweepStepsLeft <= 0)
                stop();
        }
    }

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
            MeterRing { objectName: "ringCPU"; stepper: card; label: "CPU"; percent: card.metrics.cpuPercent; tint: SystemColors.cyan }
            Item { Layout.fillWidth: true }
            MeterRing { objectName: "ringMemory"; stepper: card; label: qsTr("内存"); percent: card.metrics.memoryUsedPercent; tint: SystemColors.purple }
            Item { Layout.fillWidth: true }
            MeterRing { objectName: "ringDisk"; stepper: card; label: qsTr("磁盘"); percent: card.metrics.diskUsedPercent; tint: SystemColors.orange }
            Item { Layout.fillWidth: true }
            MeterRing {
                objectName: "ringLoad"
                stepper: card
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
        // The card, whose stepper moves the ring.
        required property var stepper
        readonly property real clamped: SystemMonitorText.ringPercent(percent)
        // The arc drawn: from where it stood towards the new figure, part of the
        // way (eased) per step.
        property real from: 0
        property real target: 0
        property real progress: 1
        Component.onCompleted: {
            ring.from = ring.clamped;
            ring.target = ring.clamped;
        }
        readonly property real shown: from + (target - from) * (1 - Math.pow(1 - progress, 2))
        onClampedChanged: {
            ring.from = ring.shown;
            ring.target = ring.clamped;
            if (!ring.stepper || IslandTheme.reduceMotion() || !ring.visible) {
                ring.progress = 1;
                return;
            }
            ring.progress = 1 / ring.stepper.sweepSteps;
            ring.stepper.startSweep();
        }
        Connections {
            target: ring.stepper
            function onSweepStep() {
                ring.progress = Math.min(1, ring.progress + 1 / ring.stepper.sweepSteps);
            }
        }
        spacing: 3

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 42
            TLProgressRing {
                anchors.fill: parent
                lineWidth: 4.5
                trackColor: Qt.rgba(1, 1, 1, 0.12)
                color: ring.tint
                progress: ring.shown / 100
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
