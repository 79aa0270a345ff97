#pragma once

#include <QProcess>
#include <QString>

// A scriptable MPRIS player process (support/fake-mpris-player) on the private
// session bus. Each setter returns once the player has applied the change.
class FakeMprisPlayer {
public:
    // name: bus name suffix; desktopEntry: what the player reports as DesktopEntry.
    explicit FakeMprisPlayer(const QString &name, const QString &desktopEntry = QString());
    ~FakeMprisPlayer();

    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] QString busName() const { return QStringLiteral("org.mpris.MediaPlayer2.") + m_name; }

    bool setTrack(const QString &title, const QString &artist, const QString &album, qint64 lengthMicros,
                  const QString &artUrl = QString());
    // The length as text: beyond a signed 64-bit integer it is sent unsigned, else as a double.
    bool setTrack(const QString &title, const QString &artist, const QString &album, const QString &length,
                  const QString &artUrl = QString());
    // As setTrack, with the player's own lyric text (xesam:asText).
    bool setSungTrack(const QString &title, qint64 lengthMicros, const QString &lyrics);
    bool setStatus(const QString &status); // "Playing", "Paused", "Stopped"
    bool setPosition(qint64 micros);
    bool setRate(double rate);
    // true: the position moves on while playing, as a real player's does; false
    // (the start): it stands where it was put.
    bool setRunning(bool running);
    // A PropertiesChanged every `intervalMs` until called again with 0.
    bool flood(int intervalMs);
    // How many SetPosition calls the player has received, valid or not; -1 when it does not answer.
    int setPositionCalls();

    // `playerctl -p NAME ARGS...`, trimmed stdout ("" on failure).
    [[nodiscard]] QString playerctl(const QStringList &arguments) const;

private:
    bool command(const QString &line);

    QString m_name;
    QProcess m_process;
    bool m_ready = false;
};
