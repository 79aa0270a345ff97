#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// MPRIS 2 players on the session bus. Every call blocks its caller for at most
// the time-out and never starts a service: players are addressed by the unique
// name of their current owner, which the bus cannot activate. Safe to use from
// any thread that may block (never the GUI thread).
namespace Mpris {

inline const QString busPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

struct PlayerState {
    QString busName; // org.mpris.MediaPlayer2.<name>
    QString owner;   // unique connection name
    QString identity;
    QString desktopEntry;
    QString playbackStatus; // "Playing", "Paused" or "Stopped"
    QVariantMap metadata;   // nested D-Bus values already unpacked
    std::optional<qint64> positionMicros;
    std::optional<double> rate;
    std::optional<bool> shuffle;
    QString loopStatus;
    qint64 pid = 0;

    [[nodiscard]] bool isPlaying() const { return playbackStatus == QLatin1String("Playing"); }
    [[nodiscard]] QString title() const;
};

enum class Command { play, pause, playPause, stop, next, previous };

class MprisBus {
public:
    explicit MprisBus(QDBusConnection connection = QDBusConnection::sessionBus(), int timeoutMs = 500);

    // Bus names of the players that have an owner now.
    [[nodiscard]] QStringList playerNames() const;
    [[nodiscard]] std::optional<QString> owner(const QString &busName) const;
    [[nodiscard]] std::optional<PlayerState> read(const QString &busName) const;

    // Each returns whether the player accepted the call within the time-out.
    bool send(const QString &busName, Command command) const;
    bool seek(const QString &busName, qint64 offsetMicros) const;
    bool setPosition(const QString &busName, qint64 positionMicros) const;
    bool setShuffle(const QString &busName, bool shuffle) const;
    bool setLoopStatus(const QString &busName, const QString &loopStatus) const;
    bool raise(const QString &busName) const;

    [[nodiscard]] const QDBusConnection &connection() const { return m_connection; }
    [[nodiscard]] int timeoutMs() const { return m_timeoutMs; }

private:
    bool setPlayerProperty(const QString &busName, const QString &name, const QVariant &value) const;

    QDBusConnection m_connection;
    int m_timeoutMs;
};

// Unpacks a metadata map as it arrives over the bus.
QVariantMap unpackMetadata(const QVariant &value);

// A finite number of any D-Bus numeric type (players do not all keep to the
// declared one), or decimal text; none for anything else.
std::optional<double> number(const QVariant &value);

} // namespace Mpris
