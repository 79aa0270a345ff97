import QtQuick
import Corvane

// The title and count above a group of todos. A transparent `accent` means
// none: the title takes the surface's colour. The count never takes the accent.
Row {
    id: header
    property string title
    property int count: 0
    property int style: TulnTodoSurface.Style.mainWindow
    property color accent: "transparent"

    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)

    spacing: 6
    Text {
        objectName: "todoSectionTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        font.pixelSize: header.palette.island ? 10 : 13
        font.weight: Font.DemiBold
        color: header.accent.a > 0 ? header.accent : header.palette.sectionTitleColor
    }
    Text {
        objectName: "todoSectionCount"
        anchors.verticalCenter: parent.verticalCenter
        text: header.count
        font.pixelSize: header.palette.island ? 9 : 12
        font.weight: Font.Medium
        color: header.palette.metaColor
    }
}
