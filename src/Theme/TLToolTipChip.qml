import QtQuick
import QtQuick.Templates as T
import Corvane

// The chip of an IslandToolTip, made the first time the tooltip shows: a dark
// chip with a hairline edge and plain text. What it says, where it sits and
// when it shows are the tooltip's (`host`); built on the templates so that no
// platform style shows through.
T.ToolTip {
    id: tip
    required property IslandToolTip host

    parent: host.parent
    visible: host.visible
    text: host.text
    delay: host.delay
    margins: host.margins
    leftPadding: host.leftPadding
    rightPadding: host.rightPadding
    topPadding: host.topPadding
    bottomPadding: host.bottomPadding
    font: host.font

    x: host.x
    y: host.y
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
