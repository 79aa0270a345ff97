import QtQuick
import QtQuick.Templates as T
import Corvane

// The tooltip of an island control: a dark chip with a hairline edge and plain
// text, centred above its control (below it when the window has no room above).
// Declare it inside the control and bind `visible` to the control's hover; built
// on the templates so that no platform style shows through.
T.ToolTip {
    id: tip

    delay: 600
    margins: 4
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: 11
    font.weight: Font.Medium

    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: -height - 4
    implicitWidth: Math.min(240, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        color: IslandTheme.tooltipText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    background: Rectangle {
        objectName: "islandToolTipBackground"
        radius: 7
        color: IslandTheme.tooltipFill
        border.width: 1
        border.color: IslandTheme.tooltipBorder
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: IslandTheme.fadeQuickMs() }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: IslandTheme.fadeQuickMs() }
    }
}
