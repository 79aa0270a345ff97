#pragma once

#include "Platform/Mpris/ChangeDebounce.h"
#include "Platform/Mpris/MprisBus.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>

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
    enum class CommandResult { done, unknownWord, invalidArgument, notANumber };
    // Runs one command word on the chosen player. A setter whose value is out of
    // range, or a position that is no number, sends nothing.
    CommandResult runCommand(const QString &word, const std::optional<QString> &argument);
    // The line on standard error for a refused value.
    static QString refusal(CommandResult result, const QString &word, const QString &argument);

    // A change waits for a 100 ms pause, but goes out at most this long after
    // the first change: five quiet windows, so the few signals of one track
    // change still fold into a single record, while a player that never pauses
    // still has its changes reported twice a second.
    static constexpr int debounceQuietMs = 100;
    static constexpr int debounceMaxDelayMs = 500;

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
    ChangeDebounce m_debounce{debounceQuietMs, debounceMaxDelayMs};
    std::unique_ptr<QSocketNotifier> m_stdin;
    QByteArray m_stdinBuffer;
    bool m_discardingLongLine = false;
};
