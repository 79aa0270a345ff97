import QtQuick
import QtQuick.Layouts
import Corvane

// A todo row with two small round buttons at its end while the pointer is over
// it: complete and (when `deletable`) delete. Island colours on every surface.
Item {
    id: actions
    property bool deletable: false
    // False hides the buttons whatever the pointer does (the rows of a list
    // that offers no quick actions in its current mode).
    property bool actionsShown: true
    signal completeClicked
    signal deleteClicked
    default property alias content: holder.data

    readonly property alias hovering: hover.hovered
    readonly property int changeMs: IslandTheme.reduceMotion() ? IslandTheme.fadeQuickMs() : IslandTheme.microSpringMs()

    implicitHeight: Math.max(holder.implicitHeight, 20)

    HoverHandler { id: hover }

    RowLayout {
        anchors.fill: parent
        spacing: 4
        Item {
            id: holder
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        }
        RoundAction {
            objectName: "todoCompleteButton"
            symbol: "checkmark"
            symbolSize: 9
            tint: TL.palm
            fill: TL.fade(TL.palm, 0.18)
            shown: actions.actionsShown && actions.hovering
            changeMs: actions.changeMs
            onClicked: actions.completeClicked()
        }
        RoundAction {
            objectName: "todoDeleteButton"
            symbol: "xmark"
            symbolSize: 8
            tint: TL.fade(TL.sunset, 0.9)
            fill: TL.fade(TL.sunset, 0.16)
            shown: actions.actionsShown && actions.hovering && actions.deletable
            changeMs: actions.changeMs
            onClicked: actions.deleteClicked()
        }
    }

    component RoundAction: Rectangle {
        id: button
        property string symbol
        property real symbolSize
        property color tint
        property color fill
        property bool shown
        property int changeMs
        signal clicked
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        radius: 10
        color: fill
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.6
        Behavior on opacity { NumberAnimation { duration: button.changeMs } }
        Behavior on scale { NumberAnimation { duration: button.changeMs } }
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph(button.symbol)
            font.family: Symbols.fontFamily
            font.pixelSize: button.symbolSize
            font.bold: true
            color: button.tint
        }
        MouseArea {
            anchors.fill: parent
            enabled: button.shown
            onClicked: button.clicked()
        }
    }
}
