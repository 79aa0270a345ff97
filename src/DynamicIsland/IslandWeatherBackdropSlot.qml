import QtQuick

// The calendar card's weather backdrop: where the animated weather atmosphere
// goes. Until that view lands this slot draws a still gradient in the card's
// shape, tinted by the kind of weather, and ignores `paused` (nothing moves).
Item {
    id: slot
    objectName: "weatherBackdropSlot"
    property string condition
    property int windKmh: 0
    property bool paused: true
    property real radius: 18

    // Snow, rain, wind or sun, as the atmosphere view picks its kind.
    readonly property string kind: {
        if (/[雪霰冰]/.test(condition))
            return "snow"
        if (/[雨雷雹]/.test(condition))
            return "rain"
        if (windKmh > 27 || condition.indexOf("风") >= 0)
            return "wind"
        if (condition.indexOf("晴") >= 0 || condition.indexOf("少云") >= 0)
            return "sun"
        return "wind"
    }
    readonly property var tints: ({
        snow: ["#8fb4d9", "#2b3f5c"],
        rain: ["#3d5a80", "#141d2b"],
        wind: ["#5f7d8e", "#1f2a33"],
        sun: ["#f2a65a", "#3a5f8f"]
    })

    Rectangle {
        anchors.fill: parent
        radius: slot.radius
        gradient: Gradient {
            GradientStop { position: 0; color: slot.tints[slot.kind][0] }
            GradientStop { position: 1; color: slot.tints[slot.kind][1] }
        }
    }
}
