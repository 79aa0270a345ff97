#include "support/FakeMprisPlayer.h"

FakeMprisPlayer::FakeMprisPlayer(const QString &name, const QString &desktopEntry) : m_name(name)
{
    m_process.setProgram(QStringLiteral(CORVANE_FAKE_MPRIS_PLAYER));
    m_process.setArguments({name, desktopEntry});
    // Standard output carries the answers, so only the child's errors pass through to the test's
    // own.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
        m_ready = m_process.readLine().trimmed() == "ready";
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    m_process.kill();
    m_process.waitForFinished(2000);
}

bool FakeMprisPlayer::command(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    // A read may bring just part of a line, so it waits for the line end.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(10000))
            return false;
    return m_process.readLine().trimmed() == "ok";
}

bool FakeMprisPlayer::setTrack(const QString &title, const QString &artist, const QString &album, qint64 lengthMicros,
                               const QString &artUrl)
{
    return setTrack(title, artist, album, QString::number(lengthMicros), artUrl);
}

bool FakeMprisPlayer::setTrack(const QString &title, const QString &artist, const QString &album, const QString &length,
                               const QString &artUrl)
{
    // Tabs separate the fields and a newline ends the request, so no value may hold either. The
    // five-argument arg() fills all places at once, so a title such as "%2" stays as it is.
    return command(QStringLiteral("meta %1\t%2\t%3\t%4\t%5").arg(title, artist, album, length, artUrl));
}

bool FakeMprisPlayer::setSungTrack(const QString &title, qint64 lengthMicros, const QString &lyrics)
{
    QString escaped = lyrics;
    // A raw line break would cut the request short, so it travels as a backslash and an n.
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // The fifth field, the art address, stays empty to keep the lyrics sixth.
    return command(QStringLiteral("meta %1\tBand\tLive\t%2\t\t%3").arg(title).arg(lengthMicros).arg(escaped));
}

bool FakeMprisPlayer::setRunning(bool running)
{
    return command(running ? QStringLiteral("runs 1") : QStringLiteral("runs 0"));
}

bool FakeMprisPlayer::setStatus(const QString &status)
{
    return command(QStringLiteral("status ") + status);
}

bool FakeMprisPlayer::setPosition(qint64 micros)
{
    return command(QStringLiteral("position %1").arg(micros));
}

bool FakeMprisPlayer::setRate(double rate)
{
    return command(QStringLiteral("rate %1").arg(rate));
}

bool FakeMprisPlayer::flood(int intervalMs)
{
    return command(QStringLiteral("flood %1").arg(intervalMs));
}

int FakeMprisPlayer::setPositionCalls()
{
    m_process.write("calls\n");
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(10000))
            return -1;
    const QByteArray answer = m_process.readLine().trimmed();
    bool ok = false;
    // "ok 3" gives 3; "ok" alone, or with no number after it, gives -1.
    const int count = answer.startsWith("ok ") ? answer.mid(3).toInt(&ok) : -1;
    return ok ? count : -1;
}

QString FakeMprisPlayer::playerctl(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), m_name} + arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
