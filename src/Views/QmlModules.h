#pragma once

class QQmlEngine;

namespace QmlModules {

// Lets the engine find the Corvane QML module under the resource prefix, which
// Qt 6.4 does not search by itself. The import path list is read by the
// engine's loader thread while it loads a component asynchronously, and a
// change to it then races with that read: call this once, before the engine's
// first load. Later calls for an engine that has the path change nothing.
void addTo(QQmlEngine &engine);

} // namespace QmlModules
