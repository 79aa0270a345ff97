import QtQuick
import Corvane

// Wraps an item of a list so it rises 10 px into place and fades in, item
// `index` after index x 0.045 s + baseDelay; at once under reduce motion.
Item {
    id: stagger
    property int index: 0
    property real baseDelay: 0.04
    property bool revealed: false
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: stagger.revealed ? 1 : 0
        transform: Translate { id: lift; y: stagger.revealed ? 0 : 10 }
    }

    Timer {
        id: delay
        onTriggered: stagger.revealed = true
    }
    states: State { when: stagger.revealed; name: "shown" }
    transitions: Transition {
        enabled: !IslandTheme.reduceMotion()
        NumberAnimation { target: holder; property: "opacity"; duration: CorvaneMotion.revealMs; easing.type: Easing.OutCubic }
        NumberAnimation { target: lift; property: "y"; duration: CorvaneMotion.revealMs; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
    }
    Component.onCompleted: {
        if (IslandTheme.reduceMotion()) {
            revealed = true
            return
        }
        delay.interval = Math.round(CorvaneMotion.staggerDelay(index, baseDelay) * 1000)
        delay.start()
    }
}
