import QtQuick
import Corvane

// Holds a heavy card (camera, photos) back while the island's frame morphs: a
// plain card-coloured placeholder stands in, and the card itself exists, loads
// and starts its work only while the gate lets it through.
Item {
    id: gate
    required property AppState appState
    required property Component card
    property real placeholderWidth: 146

    // Only the height is set on the loader: the card takes it, and lends the
    // gate its own width.
    width: loader.status === Loader.Ready ? loader.width : placeholderWidth
    Loader {
        id: loader
        height: gate.height
        active: !gate.appState.islandContentGated
        sourceComponent: gate.card
    }
    Rectangle {
        visible: !loader.active
        anchors.fill: parent
        radius: 18
        color: IslandTheme.cardFill
    }
}
