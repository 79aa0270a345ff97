import QtQuick
import Corvane

// Rich text of one rendered block, selectable. Its HTML is built by our
// renderer only (escaped text, our own tags, no images), never from raw input.
TextEdit {
    id: edit

    property string html
    property real pixelSize: 13
    property int fontWeight: Font.Normal

    text: html
    textFormat: TextEdit.RichText
    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    font.pixelSize: Math.round(pixelSize)
    font.weight: fontWeight
    selectionColor: Qt.rgba(0.39, 0.82, 1, 0.35)
    selectedTextColor: color

    // A link opens on a tap (press and release over it without a drag), never
    // on hover; a drag selects instead.
    TapHandler {
        onTapped: eventPoint => {
            const link = edit.linkAt(eventPoint.position.x, eventPoint.position.y)
            if (link.length > 0)
                AIChatOpener.openLink(link)
        }
    }

    HoverHandler {
        cursorShape: edit.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
