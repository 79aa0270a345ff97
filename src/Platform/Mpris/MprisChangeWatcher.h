#pragma once

#include "Platform/Mpris/ChangeDebounce.h"

#include <QDBusConnection>
#include <QObject>

// Tells when any MPRIS player changes: a player appears or goes away, changes
// a property, or seeks. Bursts are folded into one changed() after a short
// pause, which also gives the helper time to report the new state first; a
// player that never pauses is still reported, five pauses' time after its
// first change, as the helper bounds its own wait.
class MprisChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit MprisChangeWatcher(QDBusConnection connection = QDBusConnection::sessionBus(), int debounceMs = 150,
                                QObject *parent = nullptr);

Q_SIGNALS:
    void changed();
    // A player jumped to another position: told at once, before the changed() it also causes.
    void seeked();

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void onPlayerSignal();
    void onSeeked();

private:
    ChangeDebounce m_debounce;
};
