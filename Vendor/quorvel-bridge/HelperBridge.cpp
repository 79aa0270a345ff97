#include "HelperBridge.h"

#include "Services/Music/MprisTrackInfo.h"

#include <QDBusConnection>
#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Commands are short words with at most one number; anything longer is noise.
constexpr qsizetype kMaxCommandLine = 4096;

void printOut(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printErr(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

HelperBridge::HelperBridge(QObject *parent) : QObject(parent)
{
    m_clock.start();
    connect(&m_debounce, &ChangeDebounce::fired, this, &HelperBridge::fetchAndPrint);
}

void HelperBridge::startLoop()
{
    QDBusConnection bus = m_bus.connection();
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                SLOT(onNameOwnerChanged(QString, QString, QString)));
    bus.connect(QString(), Mpris::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    bus.connect(QString(), Mpris::objectPath, Mpris::playerInterface, QStringLiteral("Seeked"), this,
                SLOT(onSeeked(qlonglong, QDBusMessage)));

    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0)
        fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
    m_stdin = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_stdin.get(), &QSocketNotifier::activated, this, &HelperBridge::readStdin);

    fetchAndPrint();
}

void HelperBridge::printOnce()
{
    fetchAndPrint();
}

void HelperBridge::onNameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
{
    if (!name.startsWith(Mpris::busPrefix))
        return;
    if (newOwner.isEmpty()) {
        m_lastActivity.remove(name);
    } else {
        m_lastActivity.insert(name, m_clock.elapsed());
        m_busNameByOwner.insert(newOwner, name);
    }
    m_debounce.poke();
}

void HelperBridge::onPropertiesChanged(const QString &interface, const QVariantMap &, const QStringList &,
                                       const QDBusMessage &message)
{
    if (interface != Mpris::playerInterface)
        return;
    noteActivity(message.service());
}

void HelperBridge::onSeeked(qlonglong, const QDBusMessage &message)
{
    noteActivity(message.service());
}

void HelperBridge::noteActivity(const QString &uniqueName)
{
    auto it = m_busNameByOwner.constFind(uniqueName);
    if (it == m_busNameByOwner.cend()) {
        // A player we have not mapped yet: learn its name with the next fetch.
        for (const QString &name : m_bus.playerNames()) {
            if (m_bus.owner(name) == uniqueName) {
                m_busNameByOwner.insert(uniqueName, name);
                it = m_busNameByOwner.constFind(uniqueName);
                break;
            }
        }
    }
    if (it != m_busNameByOwner.cend())
        m_lastActivity.insert(*it, m_clock.elapsed());
    m_debounce.poke();
}

std::optional<QString> HelperBridge::choosePlayer()
{
    QList<MprisTrackInfo::Candidate> candidates;
    for (const QString &name : m_bus.playerNames()) {
        const auto state = m_bus.read(name);
        if (!state)
            continue;
        m_busNameByOwner.insert(state->owner, name);
        candidates.append({name, state->isPlaying(), m_lastActivity.value(name, 0)});
    }
    m_current = MprisTrackInfo::chooseMostRecentlyActive(candidates);
    return m_current;
}

void HelperBridge::fetchAndPrint()
{
    const auto chosen = choosePlayer();
    if (!chosen) {
        printOut(QByteArrayLiteral("NIL"));
        return;
    }
    const auto state = m_bus.read(*chosen);
    if (!state) {
        printOut(QByteArrayLiteral("NIL"));
        return;
    }
    // A player without a title writes nothing: the reader keeps its last record.
    if (const auto info = MprisTrackInfo::fromPlayer(*state, QDateTime::currentDateTimeUtc()))
        printOut(info->encode());
}

void HelperBridge::readStdin()
{
    char chunk[1024];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count > 0) {
            m_stdinBuffer.append(chunk, qsizetype(count));
            continue;
        }
        if (count == 0) { // end of file: stdin is not read again
            m_stdin->setEnabled(false);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            m_stdin->setEnabled(false);
        break;
    }
    for (;;) {
        const qsizetype newline = m_stdinBuffer.indexOf('\n');
        if (newline < 0) {
            if (m_stdinBuffer.size() > kMaxCommandLine) {
                m_stdinBuffer.clear();
                m_discardingLongLine = true;
            }
            return;
        }
        const QByteArray line = m_stdinBuffer.left(newline);
        m_stdinBuffer.remove(0, newline + 1);
        if (m_discardingLongLine) {
            m_discardingLongLine = false;
            continue;
        }
        if (line.size() <= kMaxCommandLine)
            handleLine(line);
    }
}

void HelperBridge::handleLine(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return;
    const QStringList parts = text.split(QLatin1Char(' '));
    const std::optional<QString> argument = parts.size() >= 2 ? std::optional<QString>(parts.at(1)) : std::nullopt;
    const CommandResult result = runCommand(parts.first(), argument);
    switch (result) {
    case CommandResult::done:
        break;
    case CommandResult::unknownWord:
        printErr(QStringLiteral("Unknown inline command: ") + parts.first());
        break;
    case CommandResult::invalidArgument:
    case CommandResult::notANumber:
        printErr(refusal(result, parts.first(), *argument));
        break;
    }
}

QString HelperBridge::refusal(CommandResult result, const QString &word, const QString &argument)
{
    const QString reason =
        result == CommandResult::notANumber ? QStringLiteral("not a number") : QStringLiteral("value out of range");
    return QStringLiteral("Refused %1: %2: %3").arg(word, reason, argument);
}

HelperBridge::CommandResult HelperBridge::runCommand(const QString &word, const std::optional<QString> &argument)
{
    using Mpris::Command;
    static const QHash<QString, Command> simple{
        {QStringLiteral("play"), Command::play},
        {QStringLiteral("pause"), Command::pause},
        {QStringLiteral("toggle_play_pause"), Command::playPause},
        {QStringLiteral("stop"), Command::stop},
        {QStringLiteral("next_track"), Command::next},
        {QStringLiteral("previous_track"), Command::previous},
    };
    // Words the players have no MPRIS counterpart for are accepted and do nothing.
    static const QStringList noCounterpart{
        QStringLiteral("start_forward_seek"),  QStringLiteral("end_forward_seek"),
        QStringLiteral("start_backward_seek"), QStringLiteral("end_backward_seek"),
        QStringLiteral("like_track"),          QStringLiteral("ban_track"),
        QStringLiteral("add_to_wish_list"),    QStringLiteral("remove_from_wish_list"),
    };
    const bool isSetter = word == QLatin1String("set_time") || word == QLatin1String("set_shuffle_mode") ||
                          word == QLatin1String("set_repeat_mode");
    if (!simple.contains(word) && !noCounterpart.contains(word) && !isSetter &&
        word != QLatin1String("toggle_shuffle") && word != QLatin1String("toggle_repeat") &&
        word != QLatin1String("go_back_fifteen_seconds") && word != QLatin1String("skip_fifteen_seconds"))
        return CommandResult::unknownWord;
    if (isSetter && !argument)
        return CommandResult::unknownWord;
    if (noCounterpart.contains(word))
        return CommandResult::done;

    std::optional<qint64> seekTarget;
    if (word == QLatin1String("set_time")) {
        bool parsed = false;
        const double seconds = argument->toDouble(&parsed);
        // Text that is no number (an empty part included) would otherwise seek to the start.
        if (!parsed)
            return CommandResult::notANumber;
        seekTarget = MprisTrackInfo::seekTargetMicros(seconds);
        if (!seekTarget)
            return CommandResult::invalidArgument;
    }

    const auto player = m_current ? m_current : choosePlayer();
    if (!player)
        return CommandResult::done;
    if (simple.contains(word)) {
        m_bus.send(*player, simple.value(word));
    } else if (word == QLatin1String("go_back_fifteen_seconds")) {
        m_bus.seek(*player, -15'000'000);
    } else if (word == QLatin1String("skip_fifteen_seconds")) {
        m_bus.seek(*player, 15'000'000);
    } else if (word == QLatin1String("set_time")) {
        m_bus.setPosition(*player, *seekTarget);
    } else if (word == QLatin1String("set_shuffle_mode")) {
        m_bus.setShuffle(*player, argument->toInt() != 0);
    } else if (word == QLatin1String("set_repeat_mode")) {
        const int mode = argument->toInt();
        m_bus.setLoopStatus(*player, mode == 1   ? QStringLiteral("Track")
                                     : mode == 2 ? QStringLiteral("Playlist")
                                                 : QStringLiteral("None"));
    } else if (const auto state = m_bus.read(*player)) {
        if (word == QLatin1String("toggle_shuffle"))
            m_bus.setShuffle(*player, !state->shuffle.value_or(false));
        else // toggle_repeat steps None -> Playlist -> Track -> None
            m_bus.setLoopStatus(*player, state->loopStatus == QLatin1String("None")       ? QStringLiteral("Playlist")
                                         : state->loopStatus == QLatin1String("Playlist") ? QStringLiteral("Track")
                                                                                          : QStringLiteral("None"));
    }
    return CommandResult::done;
}
