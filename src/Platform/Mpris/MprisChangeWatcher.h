#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

// Tells when any MPRIS player changes: a player appears or goes away, changes
// a property, or seeks. Bursts are folded into one changed() after a short
// pause, which also gives the helper time to report the new state first.
class MprisChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit MprisChangeWatcher(QDBusConnection connection = QDBusConnection::sessionBus(), int debounceMs = 150,
                                QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void onPlayerSignal();

private:
    QTimer m_debounce;
};
