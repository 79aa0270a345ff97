import QtQuick
import Corvane

// Shows and hides its content with a named transition (`preset`): the blur
// transition sharpens it in from a blur while it fades in, and blurs it away while
// it fades out; under reduce motion it only fades. At rest the content is drawn
// as it is, with no effect in between.
Item {
    id: host

    property string preset: "toastTransition"
    property bool shown: false
    default property alias content: holder.data
    // 0 hidden, 1 shown; animated on each change of `shown`.
    property real progress: 0
    property string kind: "opacity"
    property real blurRadius: 0
    readonly property bool moving: fade.running

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    visible: progress > 0

    Component.onCompleted: host.progress = host.shown ? 1 : 0
    onShownChanged: {
        const t = TulnEffects.transition(host.preset)
        host.kind = t.kind
        host.blurRadius = t.blurRadius
        fade.stop()
        fade.duration = t.durationMs
        fade.to = host.shown ? 1 : 0
        fade.start()
    }

    NumberAnimation {
        id: fade
        target: host
        property: "progress"
        easing.type: Easing.OutCubic
    }

    Item {
        anchors.fill: parent
        opacity: host.progress
        Item {
            id: holder
            anchors.fill: parent
            visible: !blur.visible
        }
        TLFastBlur {
            id: blur
            anchors.fill: holder
            source: holder
            transparentBorder: true
            radius: host.blurRadius * (1 - host.progress)
            visible: TL.shaderEffects && host.kind === "blur" && host.progress > 0 && host.progress < 1
        }
    }
}
