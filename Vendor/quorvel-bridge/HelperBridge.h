#pragma once

#include "Platform/Mpris/MprisBus.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>

// The helper's whole behaviour: it follows the MPRIS players, reports the one
// chosen by the most-recently-active rule, and carries out command words.
class HelperBridge : public QObject {
    Q_OBJECT
public:
    explicit HelperBridge(QObject *parent = nullptr);

    // Prints the current state, then a line per change (debounced); reads commands from stdin.
    void startLoop();
    // Prints at most one line for the current state.
    void printOnce();
    // Runs one command word on the chosen player; false for an unknown word.
    bool runCommand(const QString &word, const std::optional<QString> &argument);

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated,
                             const QDBusMessage &message);
    void onSeeked(qlonglong position, const QDBusMessage &message);

private:
    void noteActivity(const QString &uniqueName);
    void readStdin();
    void handleLine(const QByteArray &line);
    void fetchAndPrint();
    std::optional<QString> choosePlayer();

    Mpris::MprisBus m_bus;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_lastActivity;    // bus name -> ms on m_clock
    QHash<QString, QString> m_busNameByOwner; // unique name -> bus name
    std::optional<QString> m_current;
    QTimer m_debounce;
    std::unique_ptr<QSocketNotifier> m_stdin;
    QByteArray m_stdinBuffer;
    bool m_discardingLongLine = false;
};
