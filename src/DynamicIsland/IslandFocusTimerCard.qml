import QtQuick
import Corvane

// The focus-timer card of the module strip: the active task as a chip that
// cycles through the tasks, the ring with the remaining time, start/pause, reset
// and skip, and today's count with the streak. Everything is read from the
// engine on each change; every action is one call into it.
Rectangle {
    id: card
    required property IslandExpandedViewModel model
    required property PomodoroEngine pomodoro

    readonly property bool hasEngine: pomodoro !== null
    readonly property string taskName: {
        if (!hasEngine)
            return ""
        const id = pomodoro.activeTaskId
        const task = pomodoro.tasks.find(t => t.id === id)
        return task ? task.name : ""
    }
    readonly property real progress: hasEngine ? model.ringProgress(pomodoro.remainingSeconds,
                                                                    pomodoro.currentDurationSeconds) : 0

    width: 112
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    Column {
        anchors.centerIn: parent
        spacing: 4

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(chipText.implicitWidth + 16, card.width - 12)
            height: chipText.implicitHeight + 4
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.08)
            }
            Text {
                id: chipText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                text: card.taskName.length > 0 ? card.taskName : qsTr("番茄钟")
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.75)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            MouseArea {
                id: chipArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: card.model.cyclePomodoroTask()
            }
            IslandToolTip {
                visible: chipArea.containsMouse
                text: qsTr("点击切换任务")
            }
        }

        Item {
            id: ring
            objectName: "focusRing"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68
            property real shownProgress: card.progress
            Behavior on shownProgress { NumberAnimation { duration: 500 } }

            TLProgressRing {
                anchors.fill: parent
                lineWidth: 5
                trackColor: Qt.rgba(1, 1, 1, 0.15)
                color: "#ff9500"
                progress: ring.shownProgress
            }
            Text {
                objectName: "focusTime"
                anchors.centerIn: parent
                text: card.hasEngine ? card.pomodoro.timeDisplay : "00:00"
                font.pixelSize: 15
                font.weight: Font.Bold
                color: "white"
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            IslandControlButton {
                objectName: "focusStartPause"
                symbol: card.hasEngine && card.pomodoro.phase === PomodoroEngine.PomodoroPhase.running ? "pause.fill" : "play.fill"
                help: qsTr("开始/暂停")
                onClicked: {
                    if (!card.hasEngine)
                        return
                    if (card.pomodoro.phase === PomodoroEngine.PomodoroPhase.running)
                        card.pomodoro.pause()
                    else
                        card.pomodoro.start()
                }
            }
            IslandControlButton {
                symbol: "arrow.counterclockwise"
                help: qsTr("重置")
                onClicked: if (card.hasEngine) card.pomodoro.reset()
            }
            IslandControlButton {
                symbol: "forward.end.fill"
                help: qsTr("跳过本次")
                onClicked: if (card.hasEngine) card.pomodoro.skip()
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("今日 ×%1 · 连续 %2 天").arg(card.hasEngine ? card.pomodoro.todayCompleted : 0)
                                               .arg(card.hasEngine ? card.pomodoro.streakDays : 0)
            font.pixelSize: 9
            color: Qt.rgba(1, 1, 1, 0.45)
        }
    }

    // A run that finishes (and counts) sweeps a shine over the card.
    TulnValueChangeEffect {
        objectName: "focusCompleteShine"
        value: card.hasEngine ? card.pomodoro.totalCompleted : 0
        preset: "pomodoroComplete"
        radius: card.radius
    }
}
