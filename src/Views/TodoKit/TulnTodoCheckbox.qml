import QtQuick
import Corvane

// The round completion box of a todo. It shows its caller's `isDone` and never
// changes it: a click only emits `clicked`, and the new look comes when the
// caller hands in the changed value (stroke, fill and checkmark change under a
// quick spring, and a shine plays; under reduce motion a plain fade, no shine).
Item {
    id: box
    property bool isDone: false
    property int style: TulnTodoSurface.Style.mainWindow
    property real size: 18
    signal clicked

    readonly property TulnTodoPalette palette: TulnTodoVisual.palette(style)
    // Read when the box is built, as the setting asks.
    readonly property bool reduceMotion: IslandTheme.reduceMotion()
    readonly property int changeMs: reduceMotion ? IslandTheme.fadeQuickMs() : IslandTheme.microSpringMs()

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: box.palette.checkboxFill(box.isDone)
        // Qt draws the border inside the edge.
        border.width: 1.5
        border.color: box.palette.checkboxStroke(box.isDone)
        Behavior on color { ColorAnimation { duration: box.changeMs; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: box.changeMs; easing.type: Easing.OutCubic } }
    }
    Text {
        objectName: "todoCheckmark"
        anchors.centerIn: parent
        text: Symbols.glyph("checkmark")
        font.family: Symbols.fontFamily
        font.pixelSize: box.size * 0.48
        font.bold: true
        color: box.palette.checkboxCheckColor
        opacity: box.isDone ? 1 : 0
        scale: box.isDone ? 1 : 0.5
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: box.changeMs; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: box.changeMs; easing.type: Easing.OutBack } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: box.clicked()
    }
    TulnValueChangeEffect {
        value: box.isDone
        preset: "todoComplete"
        radius: box.width / 2
    }
}
