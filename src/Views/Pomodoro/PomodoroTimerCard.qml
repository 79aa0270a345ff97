import QtQuick
import QtQuick.Shapes
import Corvane

// The card at the top of the focus page: the task, the run state, the ring with
// the remaining time, the break hint and the four run controls. Every button is
// one call into the engine; the engine guards what a phase allows.
TLCard {
    id: card
    required property PomodoroEngine pomodoro
    required property PomodoroPageModel page

    Column {
        width: card.width - 2 * card.padding
        spacing: 16

        Text {
            text: qsTr("当前专注")
            font.pixelSize: 12
            color: TL.textSecondary
        }
        Item {
            width: parent.width
            height: Math.max(taskColumn.implicitHeight, phasePill.height)
            Column {
                id: taskColumn
                spacing: 6
                Text {
                    objectName: "timerTaskName"
                    text: card.page.taskName
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: TL.textPrimary
                }
                Text {
                    text: card.page.taskMinutesText
                    font.pixelSize: 13
                    color: TL.textSecondary
                }
            }
            Rectangle {
                id: phasePill
                objectName: "timerPhase"
                anchors.right: parent.right
                width: phaseText.implicitWidth + 20
                height: phaseText.implicitHeight + 8
                radius: height / 2
                color: TL.pillGray
                Text {
                    id: phaseText
                    anchors.centerIn: parent
                    text: card.page.phaseLabel
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: TL.textPrimary
                }
                TulnValueChangeEffect {
                    value: card.page.phaseLabel
                    preset: "pomodoroComplete"
                    radius: phasePill.radius
                }
            }
        }
        Item {
            width: parent.width
            height: 160
            Item {
                anchors.centerIn: parent
                width: 160
                height: 160
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: TL.pillGray
                        strokeWidth: 10
                        fillColor: "transparent"
                        capStyle: ShapePath.FlatCap
                        PathAngleArc { centerX: 80; centerY: 80; radiusX: 75; radiusY: 75; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        strokeColor: TL.accent
                        strokeWidth: 10
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 80; centerY: 80; radiusX: 75; radiusY: 75
                            startAngle: -90
                            sweepAngle: 360 * Math.max(0, Math.min(1, card.page.progress))
                        }
                    }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        objectName: "timerTime"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: card.pomodoro.timeDisplay
                        font.pixelSize: 32
                        font.weight: Font.Bold
                        color: TL.textPrimary
                    }
                    Text {
                        objectName: "timerPercent"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: card.page.percentText
                        font.pixelSize: 11
                        color: TL.textSecondary
                    }
                }
            }
        }
        Text {
            objectName: "timerBreakHint"
            text: card.page.breakHint
            font.pixelSize: 12
            color: TL.textSecondary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            TLPrimaryButton {
                objectName: "timerPrimary"
                title: card.page.running ? qsTr("暂停") : qsTr("开始")
                onClicked: card.page.running ? card.pomodoro.pause() : card.pomodoro.start()
            }
            TLSecondaryButton {
                title: qsTr("重置")
                onClicked: card.pomodoro.reset()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                rightPadding: 12
                text: qsTr("跳过")
                font.pixelSize: 13
                color: TL.textSecondary
                TLClickArea {
                    anchors.fill: parent
                    onActivated: card.pomodoro.skip()
                }
            }
        }
    }
}
