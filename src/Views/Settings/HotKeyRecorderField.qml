import QtQuick
import Corvane

// The recorder of the island's global shortcut: shows the shortcut in force; a
// click starts recording, the next key with its modifiers becomes the shortcut,
// Escape gives up. A refused press leaves the shortcut as it was and says why in
// `message`.
Item {
    id: recorder
    property bool recording: false
    property string message: ""

    implicitWidth: Math.max(chip.implicitWidth, 150)
    implicitHeight: chip.implicitHeight
    activeFocusOnTab: true

    TLButtonLabel {
        id: chip
        objectName: "shortcutText"
        anchors.fill: parent
        title: recorder.recording ? "请按下快捷键…" : GlobalHotKeys.toggleIslandText
        pixelSize: 12
        weight: Font.Medium
        paddingH: 14
        paddingV: 7
        radius: TL.pillRadius
        textColor: recorder.recording ? TL.accent : TL.textPrimary
        fillColors: [recorder.recording ? TL.accentSoft : TL.pillGray]
    }
    MouseArea {
        anchors.fill: parent
        enabled: GlobalHotKeys.canRecord
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            recorder.message = ""
            recorder.recording = true
            recorder.forceActiveFocus()
        }
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            recording = false
    }
    Keys.onPressed: event => {
        if (!recorder.recording)
            return
        event.accepted = true
        if (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier) {
            recorder.recording = false
            return
        }
        if (!GlobalHotKeys.completesShortcut(event.key))
            return
        recorder.message = GlobalHotKeys.recordToggleIsland(event.key, event.modifiers)
        if (recorder.message.length === 0)
            recorder.recording = false
    }
}
