pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The AI card of the module strip: whether the selected provider has a key, the
// active session with its model and work action, then the thinking line, the
// last three messages or three hints. A click anywhere opens the AI panel; the
// card changes nothing in the chat.
Rectangle {
    id: card
    required property AIChatEngine engine
    signal openPanel

    readonly property color purple: "#bf5af2"

    width: 168
    height: 148
    radius: 18
    color: IslandTheme.cardFill

    IslandAIChatCardModel {
        id: summary
        engine: card.engine
    }

    MouseArea {
        objectName: "aiCardArea"
        anchors.fill: parent
        onClicked: card.openPanel()
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, badge.height)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("sparkles")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 13
                    color: card.purple
                }
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("AI 协作")
                    font: IslandTheme.moduleTitle
                    color: "white"
                }
            }
            Rectangle {
                id: badge
                objectName: "aiCardBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: badgeRow.implicitWidth + 12
                height: badgeRow.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.06)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5
                        height: 5
                        radius: 2.5
                        color: summary.hasKey ? "#34c759" : "#ff9500"
                    }
                    Text {
                        objectName: "aiCardBadgeText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: summary.hasKey ? qsTr("就绪") : qsTr("演示")
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.5)
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 3
            Text {
                objectName: "aiCardSessionTitle"
                width: parent.width
                text: summary.sessionTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.88)
            }
            Row {
                width: parent.width
                spacing: 4
                Text {
                    width: Math.min(implicitWidth, parent.width - dot.width - action.implicitWidth - 8)
                    text: summary.modelName
                    elide: Text.ElideRight
                    font.pixelSize: 9
                    font.weight: Font.Medium
                    color: TL.fade(card.purple, 0.85)
                }
                Text {
                    id: dot
                    text: "·"
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.25)
                }
                Text {
                    id: action
                    objectName: "aiCardAction"
                    text: summary.actionTitle
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
            }
        }

        // The body: thinking, else the last messages, else the hints. It takes
        // the height the header and footer leave.
        Item {
            width: parent.width
            height: content.height - y - footer.height - content.spacing
            clip: true

            Row {
                objectName: "aiCardThinking"
                visible: summary.isSending
                topPadding: 4
                spacing: 6
                IslandSpinner {
                    anchors.verticalCenter: parent.verticalCenter
                    running: summary.isSending
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("思考中…")
                    font.pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
            }

            Column {
                objectName: "aiCardMessages"
                visible: !summary.isSending && summary.recentMessages.length > 0
                width: parent.width
                spacing: 5
                Repeater {
                    model: summary.recentMessages
                    delegate: Rectangle {
                        id: messageRow
                        required property var modelData
                        width: parent.width
                        height: snippet.implicitHeight + 8
                        radius: 8
                        color: modelData.role === "assistant" ? TL.fade(card.purple, 0.1) : Qt.rgba(1, 1, 1, 0.05)
                        Text {
                            x: 6
                            y: 4
                            width: 16
                            text: messageRow.modelData.label
                            font.pixelSize: 9
                            font.weight: Font.Bold
                            color: messageRow.modelData.role === "user" ? Qt.rgba(0, 1, 1, 0.85)
                                                                        : TL.fade(card.purple, 0.9)
                        }
                        Text {
                            id: snippet
                            x: 6 + 16 + 5
                            y: 4
                            width: parent.width - x - 6
                            text: messageRow.modelData.snippet
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 10
                            color: Qt.rgba(1, 1, 1, messageRow.modelData.role === "user" ? 0.78 : 0.92)
                        }
                    }
                }
            }

            Column {
                objectName: "aiCardHints"
                visible: !summary.isSending && summary.recentMessages.length === 0
                width: parent.width
                spacing: 5
                Repeater {
                    model: [{icon: "checklist", text: qsTr("拆待办清单")},
                            {icon: "doc.text.magnifyingglass", text: qsTr("摘要暂存文件")},
                            {icon: "wand.and.stars", text: qsTr("润色一段文字")}]
                    delegate: Rectangle {
                        id: hint
                        required property var modelData
                        width: parent.width
                        height: hintRow.implicitHeight + 8
                        radius: 8
                        color: Qt.rgba(1, 1, 1, 0.05)
                        Row {
                            id: hintRow
                            x: 7
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 5
                            Text {
                                width: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: Symbols.glyph(hint.modelData.icon)
                                font.family: Symbols.fontFamily
                                font.pixelSize: 10
                                color: TL.fade(card.purple, 0.85)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: hint.modelData.text
                                font.pixelSize: 10
                                color: Qt.rgba(1, 1, 1, 0.62)
                            }
                        }
                    }
                }
                Text {
                    objectName: "aiCardHint"
                    width: parent.width
                    topPadding: 2
                    text: summary.actionHint
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.35)
                }
            }
        }

        Item {
            id: footer
            width: parent.width
            height: footerHint.implicitHeight
            Text {
                objectName: "aiCardSessionCount"
                visible: summary.sessionCount >= 2
                anchors.verticalCenter: parent.verticalCenter
                text: summary.sessionCount + qsTr(" 个会话")
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.32)
            }
            Text {
                id: footerHint
                anchors.right: parent.right
                text: qsTr("点击继续对话")
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.4)
            }
        }
    }
}
