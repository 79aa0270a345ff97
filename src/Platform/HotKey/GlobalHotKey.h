#pragma once

#include <QKeyCombination>
#include <QObject>

// One system-wide keyboard shortcut. It reports the release of its key, whichever
// application is in front; holding the key down reports nothing until it is let go.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Binds the shortcut, replacing any earlier one. Returns false (and keeps no
    // binding) when the key cannot be had: unknown key, no display, or another
    // client holds it.
    virtual bool bind(QKeyCombination shortcut) = 0;
    virtual void unbind() = 0;
    [[nodiscard]] virtual QKeyCombination shortcut() const = 0;

Q_SIGNALS:
    void released();
};
