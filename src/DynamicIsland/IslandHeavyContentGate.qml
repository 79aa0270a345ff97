import QtQuick
import Corvane

// Holds a heavy card (camera, photos) back while the island's first expand
// morph runs: a plain card-coloured placeholder stands in, and the card itself
// exists, loads and starts its work only while the gate lets it through. Set
// the flag again and the card is dropped, then built afresh when it clears.
Item {
    id: gate
    required property AppState appState
    required property Component card
    // The strip is a row and offers no width: the placeholder takes the width
    // the card will draw at, so nothing shifts when the card arrives.
    property real placeholderWidth: 146

    implicitHeight: 148
    // Only the height is set on the loader: the card takes it, and lends the
    // gate its own width.
    width: loader.status === Loader.Ready ? loader.width : placeholderWidth
    Loader {
        id: loader
        objectName: "heavyContentLoader"
        height: gate.height
        active: !gate.appState.islandContentGated
        sourceComponent: gate.card
    }
    Rectangle {
        objectName: "heavyContentPlaceholder"
        visible: !loader.active
        width: parent.width
        height: Math.max(148, gate.height)
        anchors.verticalCenter: parent.verticalCenter
        radius: 18
        color: IslandTheme.cardFill
    }
}
