import QtQuick
import QtQuick.Layouts
import Corvane

// The quick note card: a title with the save status, the rich editor with its
// placeholder, and a toolbar with bold, italic and underline, the character
// count, copy, a two-tap clear and save. The note lives in the settings store;
// the card keeps only its copy and the short flashes (IslandQuickNoteModel).
// A note too long for the editor shows its beginning, read-only, with a line
// under it saying so; one that text was refused for says that instead.
Rectangle {
    id: card
    required property AppState appState

    width: 260
    height: 148
    radius: 18
    color: IslandTheme.cardFill
    clip: true

    RichNoteEditorContext {
        id: richContext
        objectName: "quickNoteContext"
    }
    IslandQuickNoteModel {
        id: note
        objectName: "quickNoteModel"
        appState: card.appState
        context: richContext
    }
    Component.onCompleted: {
        note.load()
        // The beginning of a note too long is read from its top.
        if (note.tooLong)
            editor.textItem.cursorPosition = 0
    }
    Component.onDestruction: note.leave()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: qsTr("临时笔记")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "quickNoteStatus"
                visible: note.status !== IslandQuickNoteModel.None
                text: note.status === IslandQuickNoteModel.Saved ? qsTr("已保存")
                    : note.status === IslandQuickNoteModel.Copied ? qsTr("已复制") : note.savedAtText
                font.pixelSize: note.status === IslandQuickNoteModel.SavedAt ? 9 : 10
                font.weight: note.status === IslandQuickNoteModel.SavedAt ? Font.Normal : Font.Medium
                color: note.status === IslandQuickNoteModel.Saved ? "#34c759"
                     : note.status === IslandQuickNoteModel.Copied ? "#32d2f5" : Qt.rgba(1, 1, 1, 0.35)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.05)
            }
            IslandRichNoteEditor {
                id: editor
                anchors.fill: parent
                context: richContext
            }
            Text {
                visible: note.placeholderShown
                x: 6
                y: 8
                text: qsTr("记下一点此刻…")
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.3)
            }
        }

        Text {
            objectName: "quickNoteLengthNotice"
            visible: note.tooLong || richContext.full
            Layout.fillWidth: true
            text: note.tooLong ? qsTr("笔记过长，这里只显示开头，不能编辑；全文仍完整保存，可用“复制全部”取出。")
                               : qsTr("已到笔记长度上限，多出的文字没有放进来。")
            wrapMode: Text.Wrap
            font.pixelSize: 10
            lineHeight: 1.1
            color: "#ff9f0a"
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            // Nothing to style in a note shown read-only.
            StyleToggle { objectName: "quickNoteBold"; label: "B"; enabled: !richContext.readOnly; active: richContext.bold; onToggled: richContext.setStyle(RichNoteEditorContext.Bold, !active) }
            StyleToggle { objectName: "quickNoteItalic"; label: "I"; enabled: !richContext.readOnly; active: richContext.italic; onToggled: richContext.setStyle(RichNoteEditorContext.Italic, !active) }
            StyleToggle { objectName: "quickNoteUnderline"; label: "U"; enabled: !richContext.readOnly; active: richContext.underline; onToggled: richContext.setStyle(RichNoteEditorContext.Underline, !active) }
            Text {
                objectName: "quickNoteCount"
                // A long note is counted beside the card.
                text: note.characterCount < 0 ? qsTr("… 字") : qsTr("%1 字").arg(note.characterCount)
                font.pixelSize: 10
                color: Qt.rgba(1, 1, 1, 0.35)
            }
            Item { Layout.fillWidth: true }
            IslandControlButton {
                objectName: "quickNoteCopy"
                symbol: "doc.on.doc"
                symbolSize: 9
                help: qsTr("复制全部")
                enabled: note.canCopy
                opacity: enabled ? 1 : 0.4
                onClicked: note.copy()
            }
            IslandControlButton {
                objectName: "quickNoteClear"
                symbol: note.confirmClear ? "trash.fill" : "trash"
                symbolSize: 9
                tint: note.confirmClear ? "#ff453a" : IslandTheme.textSecondary
                help: note.confirmClear ? qsTr("再点一次确认清空") : qsTr("清空")
                enabled: note.canClear
                opacity: enabled ? 1 : 0.4
                onClicked: note.clear()
            }
            IslandControlButton {
                objectName: "quickNoteSave"
                symbol: "checkmark"
                symbolSize: 9
                help: qsTr("保存")
                onClicked: note.save()
            }
        }
    }

    component StyleToggle: Item {
        id: toggle
        property string label
        property bool active: false
        signal toggled
        implicitWidth: glyph.implicitWidth + 10
        implicitHeight: glyph.implicitHeight + 10
        opacity: enabled ? 1 : 0.4
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: toggle.active ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(1, 1, 1, 0.08)
        }
        Text {
            id: glyph
            anchors.centerIn: parent
            text: toggle.label
            font.pixelSize: 10
            font.bold: true
            color: toggle.active ? "black" : Qt.rgba(1, 1, 1, 0.55)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: toggle.toggled()
        }
    }
}
