import QtQuick
import QtQuick.Window

// The collapsed island: a black pill at the top centre of the primary screen.
Window {
    id: island
    width: 160
    height: 32
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY
    visible: true
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    title: "Corvane"

    Rectangle {
        anchors.fill: parent
        color: "black"
        radius: height / 2
    }
}
