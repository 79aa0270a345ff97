#pragma once

#include "Services/HotKeys/HotKeyRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The global shortcut for the pages: shows the toggleIsland shortcut and records
// a new one into the registry. One per QML engine; the application attaches its
// registry to the engine before the first page loads. Without one the shortcut
// shows its default and nothing can be recorded.
class GlobalHotKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString toggleIslandText READ toggleIslandText NOTIFY toggleIslandChanged)
    Q_PROPERTY(bool canRecord READ canRecord CONSTANT)

public:
    static void attach(QQmlEngine &engine, HotKeyRegistry &registry);
    // Attaches to `to` the registry attached to `from`, if any.
    static void attachAs(QQmlEngine &to, const QQmlEngine &from);
    static GlobalHotKeys *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QString toggleIslandText() const;
    [[nodiscard]] bool canRecord() const { return m_registry != nullptr; }

    // Whether a press of `key` ends the recording (a modifier alone does not).
    Q_INVOKABLE bool completesShortcut(int key) const;
    // Records the pressed key with `modifiers` as the toggleIsland shortcut. Returns
    // the reason when it is refused (and records nothing), else an empty text.
    Q_INVOKABLE QString recordToggleIsland(int key, int modifiers);

Q_SIGNALS:
    void toggleIslandChanged();

private:
    explicit GlobalHotKeys(HotKeyRegistry *registry);

    QPointer<HotKeyRegistry> m_registry;
};
