import QtQuick

// A module card made from its own file, found by its address: the card's types
// load when it is first made, not with the open island's shell built ahead, so a
// module the user has not enabled loads nothing. It is made in the same step as
// this host, which the strip makes between frames.
Item {
    id: host
    // The card's file, beside this one, and the properties it is made with
    // (those made with Qt.binding stay bindings).
    required property string file
    property var properties: ({})
    // Handlers of the card's signals, by the signal's name.
    property var handlers: ({})

    implicitHeight: 148
    // Only the height is set on the loader: the card takes it, and lends the
    // host its own width.
    width: loader.width
    Loader {
        id: loader
        height: host.height
        onLoaded: {
            for (const name in host.handlers)
                item[name].connect(host.handlers[name]) // qmllint disable
        }
        Component.onCompleted: setSource(Qt.resolvedUrl(host.file), host.properties)
    }
}
