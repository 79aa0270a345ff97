import QtQml
import QtQuick
import QtQuick.Templates as T
import Corvane

// The island's AI panel: the history of sessions on the left; on the right the
// model and connection header, the work-action chips, the messages with their
// action cards, the last error, and the composer with the model menu and the
// send button. The chat itself lives in the engine; the panel keeps only the
// draft and the toast that reports an applied card.
//
// The session and card menus are built by the menus' own Loaders, and Qt 6.4's
// Loader refuses bound components (pragma ComponentBehavior: Bound), so the
// linter cannot see that this file's ids stay in reach in the delegates.
// qmllint disable unqualified
Item {
    id: panel
    required property AppState appState
    readonly property alias model: panelModel
    // The toast's last text and look, kept while it fades out.
    property string shownToast: ""
    property bool shownToastIsError: false

    // The standard system colours the panel uses on its dark surface.
    QtObject {
        id: sys
        readonly property color green: "#34c759"
        readonly property color orange: "#ff9500"
        readonly property color blue: "#0a84ff"
        readonly property color yellow: "#ffd60a"
    }

    IslandAIPanelModel {
        id: panelModel
        appState: panel.appState
        onToastChanged: {
            if (toast.length > 0) {
                panel.shownToast = toast
                panel.shownToastIsError = toastIsError
            }
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 12

        // History of sessions.
        Rectangle {
            id: sidebar
            objectName: "aiHistorySurface"
            width: 168
            height: parent.height
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.06)
            clip: true

            Item {
                id: historyHeader
                x: 12
                y: 12
                width: parent.width - 24
                height: 20
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("历史会话")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.9)
                }
                Text {
                    objectName: "aiNewSessionButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("plus")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 14
                    color: Qt.rgba(1, 1, 1, 0.7)
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: panelModel.createSession()
                    }
                }
            }

            ListView {
                id: sessionList
                objectName: "aiSessionList"
                // No highlight: it would still follow the current item and, whenever the
                // list takes a new size, move to it at 400 px a second, a frame a tick.
                highlightFollowsCurrentItem: false
                anchors.top: historyHeader.bottom
                anchors.topMargin: 10
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.bottomMargin: 10
                spacing: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: IslandScrollBar {}
                // Each change of the sessions (one chosen, added, renamed or
                // deleted) is a new list: it keeps the place the reader scrolled
                // to, and the active row comes into sight if it is not.
                function refill() {
                    const y = contentY
                    const sessions = panelModel.sessions
                    model = sessions
                    contentY = Math.max(originY, Math.min(y, originY + contentHeight - height))
                    for (let i = 0; i < sessions.length; ++i) {
                        if (sessions[i].active) {
                            positionViewAtIndex(i, ListView.Contain)
                            break
                        }
                    }
                }
                Component.onCompleted: refill()
                Connections {
                    target: panelModel
                    function onSessionsChanged() { sessionList.refill() }
                }
                delegate: Rectangle {
                    id: sessionRow
                    required property var modelData
                    required property int index
                    objectName: "aiSessionRow_" + index
                    width: sessionList.width
                    height: sessionTexts.implicitHeight + 20
                    radius: 10
                    color: Qt.rgba(1, 1, 1, modelData.active ? 0.16 : 0.08)
                    Column {
                        id: sessionTexts
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 20 - (activeDot.visible ? 12 : 0)
                        spacing: 2
                        Text {
                            width: parent.width
                            text: sessionRow.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Text {
                            text: sessionRow.modelData.updated
                            font.pixelSize: 10
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                    }
                    Rectangle {
                        id: activeDot
                        visible: sessionRow.modelData.active
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: "cyan"
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton)
                                sessionMenu.menu.popup()
                            else
                                panelModel.switchSession(sessionRow.modelData.id)
                        }
                    }
                    TLBorderlessMenu {
                        id: sessionMenu
                        visible: false
                        T.Action {
                            text: qsTr("删除会话")
                            onTriggered: panelModel.deleteSession(sessionRow.modelData.id)
                        }
                        IslandMenuKeys { menu: sessionMenu.menu; appState: panel.appState }
                    }
                }
            }
        }

        // The chat.
        Rectangle {
            id: chat
            objectName: "aiChatSurface"
            width: parent.width - sidebar.width - parent.spacing
            height: parent.height
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.04)
            clip: true

            Item {
                id: header
                x: 14
                y: 14
                width: parent.width - 28
                height: headerTexts.implicitHeight
                Column {
                    id: headerTexts
                    spacing: 4
                    Row {
                        spacing: 8
                        Text {
                            objectName: "aiModelName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: panelModel.modelName
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "white"
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 14
                            height: badgeText.implicitHeight + 6
                            radius: height / 2
                            color: panelModel.providerAccent
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: panelModel.providerName
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: Qt.rgba(0, 0, 0, 0.8)
                            }
                        }
                    }
                    Text {
                        objectName: "aiHeaderHint"
                        text: panelModel.promptHint
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.45)
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 3
                    spacing: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: panelModel.configured ? sys.green : sys.orange
                    }
                    Text {
                        objectName: "aiConnectionLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: panelModel.connectionLabel
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                }
            }

            Flickable {
                id: chips
                anchors.top: header.bottom
                anchors.topMargin: 14
                x: 14
                width: parent.width - 28
                height: chipRow.height
                contentWidth: chipRow.width
                contentHeight: chipRow.height
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                Row {
                    id: chipRow
                    spacing: 6
                    Repeater {
                        model: panelModel.workActions
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            objectName: "aiChip_" + modelData.raw
                            width: chipLabel.implicitWidth + 20
                            height: chipLabel.implicitHeight + 12
                            radius: height / 2
                            color: modelData.selected ? TL.fade(panelModel.providerAccent, 0.85)
                                                      : Qt.rgba(1, 1, 1, 0.08)
                            Row {
                                id: chipLabel
                                anchors.centerIn: parent
                                spacing: 4
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Symbols.glyph(chip.modelData.icon)
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 11
                                    color: Qt.rgba(1, 1, 1, chip.modelData.selected ? 1 : 0.55)
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.title
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                    color: Qt.rgba(1, 1, 1, chip.modelData.selected ? 1 : 0.55)
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: panelModel.setWorkAction(chip.modelData.raw)
                            }
                        }
                    }
                }
            }

            ListView {
                id: messageList
                objectName: "aiMessageList"
                // No highlight: it would still follow the current item and, whenever the
                // list takes a new size, move to it at 400 px a second, a frame a tick.
                highlightFollowsCurrentItem: false
                anchors.top: chips.bottom
                anchors.topMargin: 8
                anchors.bottom: errorLine.visible ? errorLine.top : composerBox.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10
                clip: true
                // Every message's delegate is kept (each makes only the blocks of its
                // text on screen): a list that lets one go guesses its height from
                // the others, and beside a long answer that guess is thousands of
                // pixels off, so the scroll bar's handle jumped away under a drag.
                cacheBuffer: 100000000
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: IslandScrollBar {
                    id: messageScrollBar
                    objectName: "aiMessageScrollBar"
                }
                // Set by hand, not bound: a new list keeps the place read, and a
                // list of another length or of another session scrolls to its
                // newest message.
                property bool replacing: false
                property real keptY: 0
                property int shownCount: 0
                property string shownSession: ""
                // Scrolled to the newest message, the list stays at its end while
                // it takes its size (the island opens around it) and while the
                // bubbles grow (an answer is laid out a moment after it is shown,
                // and one with code or a table arrives rendered later still),
                // until the reader scrolls it. The list's own corrections (a new
                // size, bubbles measured) move it too.
                property bool followingEnd: false
                property bool following: false
                // A refill asked for the end since the list last settled.
                property bool endWanted: false
                onContentYChanged: {
                    if (!replacing)
                        keptY = contentY
                    if (!replacing && !following && (moving || messageScrollBar.pressed))
                        followingEnd = false
                }
                onMovementStarted: followingEnd = false
                onHeightChanged: followEnd()
                onContentHeightChanged: followEnd()
                function followEnd() {
                    if (!followingEnd || replacing || following)
                        return
                    following = true
                    positionViewAtEnd()
                    following = false
                }
                // One change may report the messages more than once in a turn (a
                // new session changes the list of sessions and the active one): the
                // refills add up to what the list settles on, once, after them.
                function refill() {
                    replacing = true
                    model = panelModel.messages
                    const session = panel.appState.aiChat ? panel.appState.aiChat.activeSessionID : ""
                    endWanted = endWanted || count !== shownCount || session !== shownSession
                    shownCount = count
                    shownSession = session
                    settleLater.start()
                }
                // Once the turn's refills are done, before the list is drawn.
                Timer {
                    id: settleLater
                    interval: 0
                    onTriggered: messageList.settle()
                }
                function settle() {
                    if (endWanted)
                        followingEnd = count > 0
                    endWanted = false
                    if (followingEnd)
                        positionViewAtEnd()
                    else
                        contentY = Math.min(keptY, Math.max(originY, contentHeight - height + originY))
                    replacing = false
                }
                Component.onCompleted: refill()
                Connections {
                    target: panelModel
                    function onMessagesChanged() { messageList.refill() }
                }
                delegate: Column {
                    id: row
                    required property var modelData
                    width: messageList.width - 6
                    spacing: 6
                    Item {
                        width: parent.width
                        height: bubble.height
                        AIChatMessageBubble {
                            id: bubble
                            x: row.modelData.isUser ? parent.width - width : 0
                            width: Math.min(implicitWidth, maxBubbleWidth)
                            height: implicitHeight
                            messageId: row.modelData.id
                            content: row.modelData.content
                            attachments: row.modelData.attachments
                            style: AIMarkdown.AIMarkdownStyle.islandDark
                            isUser: row.modelData.isUser
                            userBubbleColor: TL.fade(sys.blue, 0.85)
                            assistantBubbleColor: Qt.rgba(1, 1, 1, 0.1)
                            lightAssistantFill: "white"
                            fontSize: 12
                            maxBubbleWidth: Math.min(360, parent.width - 40)
                            // The list's part on screen: a long answer makes only what shows.
                            visibleTop: messageList.contentY - row.y
                            visibleBottom: visibleTop + messageList.height
                            onAttachmentRefused: message => panelModel.showErrorToast(message)
                        }
                    }
                    Loader {
                        active: row.modelData.card !== null && row.modelData.card !== undefined
                        width: parent.width
                        sourceComponent: ActionCard {
                            card: row.modelData.card
                            messageID: row.modelData.id
                        }
                    }
                }
                footer: Item {
                    width: messageList.width
                    height: panelModel.busy ? thinking.height + 10 : 0
                    Row {
                        id: thinking
                        objectName: "aiThinkingRow"
                        visible: panelModel.busy
                        x: 4
                        y: 10
                        spacing: 6
                        IslandSpinner {
                            anchors.verticalCenter: parent.verticalCenter
                            running: thinking.visible
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("正在思考…")
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.5)
                        }
                    }
                }
            }

            Text {
                id: errorLine
                objectName: "aiLastError"
                visible: panelModel.lastError.length > 0
                anchors.bottom: composerBox.top
                x: 14
                width: parent.width - 28
                text: panelModel.lastError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 10
                color: sys.orange
            }

            Rectangle {
                id: composerBox
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                x: 12
                width: parent.width - 24
                height: composer.implicitHeight
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.06)

                Column {
                    id: composer
                    width: parent.width

                    // Which file goes with the message, before it is sent.
                    Text {
                        objectName: "aiFileToSend"
                        visible: panelModel.wantsFileContext
                        x: 12
                        topPadding: 8
                        width: parent.width - 24
                        text: panelModel.fileToSend.length > 0 ? qsTr("将发送暂存区文件：") + panelModel.fileToSend
                                                               : qsTr("暂存区没有可读取的文件，只发送文字")
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 10
                        color: panelModel.fileToSend.length > 0 ? Qt.rgba(0.55, 0.85, 1, 0.9)
                                                                : sys.orange
                    }

                    Item {
                        width: parent.width
                        height: input.implicitHeight + 24
                        TextInput {
                            id: input
                            objectName: "aiComposerInput"
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 24
                            font.pixelSize: 13
                            color: "white"
                            selectionColor: Qt.rgba(0, 0.73, 1, 0.5)
                            selectByMouse: true
                            clip: true
                            // A pasted text of several lines shows them on the one line;
                            // the draft keeps its line breaks.
                            onTextEdited: {
                                const line = panelModel.composerLine(text)
                                if (line !== text) {
                                    const cursor = panelModel.composerLine(text.slice(0, cursorPosition)).length
                                    text = line
                                    cursorPosition = Math.min(cursor, line.length)
                                }
                                panelModel.draft = panelModel.draftOf(text)
                            }
                            onAccepted: panelModel.send()
                            // Editing keeps the island open and lets it take the keys.
                            onActiveFocusChanged: panel.appState.islandTextEditing = activeFocus
                            Keys.onEscapePressed: input.focus = false
                            Connections {
                                target: panelModel
                                function onDraftChanged() {
                                    const line = panelModel.composerLine(panelModel.draft)
                                    if (input.text !== line)
                                        input.text = line
                                }
                            }
                        }
                        Text {
                            anchors.left: input.left
                            anchors.verticalCenter: parent.verticalCenter
                            visible: input.text.length === 0
                            text: panelModel.promptHint
                            font.pixelSize: 13
                            color: Qt.rgba(1, 1, 1, 0.35)
                        }
                        // Over the input, it takes the press first (and passes it on):
                        // the island must accept the keyboard before the input can have it.
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.IBeamCursor
                            onPressed: mouse => {
                                panel.appState.islandTextEditing = true
                                input.forceActiveFocus()
                                mouse.accepted = false
                            }
                        }
                    }

                    Item {
                        width: parent.width
                        height: 38
                        ModelMenuButton {
                            id: modelButton
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Text {
                                visible: !panelModel.configured
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("需配置 Key")
                                font.pixelSize: 10
                                color: TL.fade(sys.orange, 0.9)
                            }
                            Rectangle {
                                objectName: "aiSendButton"
                                enabled: panelModel.canSend
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                height: 28
                                radius: 14
                                color: Qt.rgba(1, 1, 1, 0.12)
                                opacity: enabled ? 1 : 0.45
                                Text {
                                    anchors.centerIn: parent
                                    text: Symbols.glyph("arrow.up")
                                    font.family: Symbols.fontFamily
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    color: Qt.rgba(1, 1, 1, 0.85)
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: panelModel.send()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The result of applying a card, over the top of the panel.
    TulnEffectTransition {
        objectName: "aiToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        preset: "toastTransition"
        shown: panelModel.toast.length > 0
        Rectangle {
            objectName: "aiToastChip"
            width: toastText.implicitWidth + 24
            height: toastText.implicitHeight + 12
            radius: height / 2
            color: TL.fade(panel.shownToastIsError ? TL.dangerText : sys.green, 0.85)
            Text {
                id: toastText
                anchors.centerIn: parent
                text: panel.shownToast
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: "white"
            }
        }
    }

    Component.onDestruction: {
        if (input.activeFocus)
            panel.appState.islandTextEditing = false
    }

    component ActionCard: Rectangle {
        id: cardView
        property var card
        property string messageID
        width: parent ? parent.width : 0
        height: cardColumn.implicitHeight + 24
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.8
        border.color: Qt.rgba(1, 1, 1, 0.12)
        Column {
            id: cardColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(cardTitle.implicitHeight, appliedRow.implicitHeight)
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("sparkles")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 12
                        color: sys.yellow
                    }
                    Text {
                        id: cardTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: cardView.card.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                Row {
                    id: appliedRow
                    objectName: "aiCardApplied"
                    visible: cardView.card.applied
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Symbols.glyph("checkmark.circle.fill")
                        font.family: Symbols.fontFamily
                        font.pixelSize: 10
                        color: sys.green
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("已应用")
                        font.pixelSize: 10
                        color: sys.green
                    }
                }
            }
            Text {
                width: parent.width
                text: cardView.card.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.65)
            }
            // What applying the card writes.
            Column {
                objectName: "aiCardDrafts"
                visible: cardView.card.drafts.length > 0
                width: parent.width
                spacing: 3
                Repeater {
                    model: cardView.card.drafts
                    delegate: Row {
                        id: draftRow
                        required property string modelData
                        width: parent.width
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 4
                            radius: 2
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                        Text {
                            width: parent.width - 10
                            text: draftRow.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                    }
                }
            }
            Rectangle {
                objectName: "aiCardApply"
                visible: !cardView.card.applied && cardView.card.action.length > 0
                width: applyText.implicitWidth + 24
                height: applyText.implicitHeight + 12
                radius: height / 2
                color: TL.fade(panelModel.providerAccent, 0.9)
                Text {
                    id: applyText
                    anchors.centerIn: parent
                    text: cardView.card.action
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panelModel.applyCard(cardView.messageID)
                }
            }
        }
    }

    // The selected model; the list of every provider's models opens above it.
    component ModelMenuButton: Rectangle {
        id: menuButton
        objectName: "aiModelMenuButton"
        width: menuLabel.implicitWidth + 20
        height: menuLabel.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.1)
        Row {
            id: menuLabel
            anchors.centerIn: parent
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panelModel.modelName
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.75)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Symbols.glyph("chevron.up.chevron.down")
                font.family: Symbols.fontFamily
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: modelPopup.opened ? modelPopup.close() : modelPopup.open()
        }
        T.Popup {
            id: modelPopup
            objectName: "aiModelMenu"
            // A press on the button is not one outside the menu: the button's click closes it.
            closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
            y: -height - 6
            // It takes the keys while open: arrows, Return, and Escape, which closes it.
            focus: true
            // Its entries are made as it opens and take their place a frame before
            // it takes its size and moves up: clipped, none of them lies under the
            // pointer on the button meanwhile and stays lit there.
            clip: true
            padding: 6
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            background: Rectangle {
                radius: 10
                color: TL.sidebar
                border.width: 1
                border.color: TL.dividerOnDark
            }
            contentItem: ModelMenuList {
                focus: true
                shown: modelPopup.visible
                onPicked: modelPopup.close()
            }
        }
        IslandMenuKeys { menu: modelPopup; appState: panel.appState }
    }

    // The model menu's list: every provider with its models. The pointer and
    // the arrow keys move one highlight; a click or Return picks.
    component ModelMenuList: Column {
        id: menuList
        // Wide enough for the longest model name with its "无 Key" mark.
        readonly property real entryWidth: 220
        // Its entries are made when the menu shows, not with every opening of the panel.
        property bool shown: false
        // Every model's id in the menu's order, and the highlighted one's place (-1: none).
        readonly property var modelIds: {
            const ids = []
            for (const provider of panelModel.modelMenu)
                for (const model of provider.models)
                    ids.push(model.id)
            return ids
        }
        property int current: -1
        signal picked
        onShownChanged: current = -1

        // Picking remakes the entries, the picked one too: nothing of them is read after.
        function pick(id: string) {
            const model = panelModel
            menuList.picked()
            model.selectModel(id)
        }
        Keys.onUpPressed: current = current < 0 ? modelIds.length - 1 : Math.max(0, current - 1)
        Keys.onDownPressed: current = Math.min(modelIds.length - 1, current + 1)
        Keys.onReturnPressed: if (current >= 0) pick(modelIds[current])
        Keys.onEnterPressed: if (current >= 0) pick(modelIds[current])
        Repeater {
            model: menuList.shown ? panelModel.modelMenu : []
            delegate: Column {
                id: providerBlock
                required property var modelData
                width: menuList.entryWidth
                Text {
                    leftPadding: 8
                    topPadding: 4
                    bottomPadding: 2
                    text: providerBlock.modelData.name
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: TL.textOnDarkMuted
                }
                Repeater {
                    model: providerBlock.modelData.models
                    delegate: Rectangle {
                        id: modelEntry
                        required property var modelData
                        objectName: "aiModel_" + modelData.id
                        readonly property bool highlighted: menuList.current >= 0
                                                            && menuList.modelIds[menuList.current] === modelData.id
                        width: menuList.entryWidth
                        height: entryRow.implicitHeight + 10
                        radius: 6
                        color: highlighted ? TL.fade(TL.lagoon, 0.28) : "transparent"
                        Row {
                            id: entryRow
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Text {
                                width: 14
                                text: modelEntry.modelData.selected ? Symbols.glyph("checkmark") : ""
                                font.family: Symbols.fontFamily
                                font.pixelSize: 12
                                color: TL.lagoon
                            }
                            Text {
                                text: modelEntry.modelData.name
                                font.pixelSize: 13
                                color: TL.textOnDark
                            }
                            Text {
                                visible: !modelEntry.modelData.hasKey
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("无 Key")
                                font.pixelSize: 11
                                color: TL.textOnDarkMuted
                            }
                        }
                        MouseArea {
                            id: entryArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: {
                                if (containsMouse)
                                    menuList.current = menuList.modelIds.indexOf(modelEntry.modelData.id)
                            }
                            onClicked: menuList.pick(modelEntry.modelData.id)
                        }
                    }
                }
            }
        }
    }

    component IslandScrollBar: T.ScrollBar {
        policy: T.ScrollBar.AsNeeded
        // The template leaves showing to the style: only a list that overflows has one.
        visible: size < 1
        // Over a long answer the handle would be a pixel or two: too small to take.
        minimumSize: height > 0 ? Math.min(1, 24 / height) : 0
        implicitWidth: 6
        contentItem: Rectangle {
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.3)
        }
    }
}
