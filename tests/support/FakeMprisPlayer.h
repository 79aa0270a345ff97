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
    bool setStatus(const QString &status); // "Playing", "Paused", "Stopped"
    bool setPosition(qint64 micros);

    // `playerctl -p NAME ARGS...`, trimmed stdout ("" on failure).
    [[nodiscard]] QString playerctl(const QStringList &arguments) const;

private:
    bool command(const QString &line);

    QString m_name;
    QProcess m_process;
    bool m_ready = false;
};
