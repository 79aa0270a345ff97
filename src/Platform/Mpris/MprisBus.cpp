/*
 * Finds media players on D-Bus, reads their state and sends them commands. Operations on a player
 * first resolve its well-known name to the unique name of the connection owning it, then address
 * that connection, so a name changing hands midway cannot mix two players. Values arrive in nested
 * D-Bus wrappers, which unpack() and unpackMetadata() strip by calling each other. Calls block the
 * calling thread until an answer or the timeout. Failures come back as none, false or an empty
 * list.
 */
#include "Platform/Mpris/MprisBus.h"

#include "DBusPropertiesProxy.h"
#include "MprisPlayerProxy.h"
#include "MprisRootProxy.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <algorithm>
#include <cmath>

namespace Mpris {
namespace {

// The bus daemon's interface has the same name as its service, so this string serves as both in
// daemonCall().
const QString kDaemonService = QStringLiteral("org.freedesktop.DBus");
const QString kDaemonPath = QStringLiteral("/org/freedesktop/DBus");

QDBusMessage daemonCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kDaemonService, kDaemonPath, kDaemonService, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

// Strips variants until a real value is left, then turns D-Bus maps into QVariantMap and arrays
// into QVariantList, element by element. Types Qt has already converted, such as a string list,
// pass through unchanged.
QVariant unpack(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return unpack(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType:
        return unpackMetadata(value);
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list.append(unpack(argument.asVariant()));
        argument.endArray();
        return list;
    }
    default:
        return argument.asVariant();
    }
}

} // namespace

// Empty when the metadata has no title.
QString PlayerState::title() const
{
    return metadata.value(QStringLiteral("xesam:title")).toString();
}

// Accepts both forms a map can take: the raw QDBusArgument that Qt leaves for a nested map, and a
// ready QVariantMap. Anything else gives an empty map.
QVariantMap unpackMetadata(const QVariant &value)
{
    QVariantMap result;
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType)
            return result;
        argument.beginMap();
        while (!argument.atEnd()) {
            QString key;
            QDBusVariant item;
            argument.beginMapEntry();
            argument >> key >> item;
            argument.endMapEntry();
            result.insert(key, unpack(item.variant()));
        }
        argument.endMap();
        return result;
    }
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), unpack(it.value()));
    return result;
}

// Players differ in the type they send, so every listed numeric type is taken, and text that
// parses as a number too: "1.5" gives 1.5, while "fast", a bool or a missing value gives none.
std::optional<double> number(const QVariant &value)
{
    double result = 0;
    switch (value.userType()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        result = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        result = value.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Text such as "nan" or "inf" parses without error, so this check is needed after the string
    // case too.
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

// The timeout holds for each call on its own; read(), which waits for several answers in turn, can
// take longer in total.
MprisBus::MprisBus(QDBusConnection connection, int timeoutMs)
    : m_connection(std::move(connection)), m_timeoutMs(timeoutMs)
{
}

QStringList MprisBus::playerNames() const
{
    const QDBusMessage reply =
        m_connection.call(daemonCall(QStringLiteral("ListNames"), {}), QDBus::Block, m_timeoutMs);
    QStringList names;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return names;
    for (const QString &name : reply.arguments().first().toStringList())
        if (name.startsWith(busPrefix))
            names.append(name);
    // The daemon promises no order; sorting gives the same list for the same set of players.
    names.sort();
    return names;
}

// None covers a name without an owner as well as a daemon that fails to answer.
std::optional<QString> MprisBus::owner(const QString &busName) const
{
    const QDBusMessage reply =
        m_connection.call(daemonCall(QStringLiteral("GetNameOwner"), {busName}), QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString unique = reply.arguments().first().toString();
    if (unique.isEmpty())
        return std::nullopt;
    return unique;
}

// Only the owner and the player properties are essential; without either there is no state. A
// failed root or process ID request just leaves its fields at their defaults. The position is
// clamped to 9.0e18 because qint64 ends near 9.22e18, and a double beyond that has no defined
// conversion.
std::optional<PlayerState> MprisBus::read(const QString &busName) const
{
    const auto unique = owner(busName);
    if (!unique)
        return std::nullopt;
    OrgFreedesktopDBusPropertiesInterface properties(*unique, objectPath, m_connection);
    properties.setTimeout(m_timeoutMs);

    // Both requests go out before either answer is awaited.
    QDBusPendingReply<QVariantMap> playerReply = properties.GetAll(playerInterface);
    QDBusPendingReply<QVariantMap> rootReply = properties.GetAll(rootInterface);
    playerReply.waitForFinished();
    if (playerReply.isError())
        return std::nullopt;
    rootReply.waitForFinished();

    PlayerState state;
    state.busName = busName;
    state.owner = *unique;
    const QVariantMap player = playerReply.value();
    state.playbackStatus = player.value(QStringLiteral("PlaybackStatus")).toString();
    state.metadata = unpackMetadata(player.value(QStringLiteral("Metadata")));
    // Read as numbers first: a huge or non-finite value must not reach an integer conversion.
    if (const auto position = number(player.value(QStringLiteral("Position"))))
        state.positionMicros = qint64(std::clamp(*position, -9.0e18, 9.0e18));
    state.rate = number(player.value(QStringLiteral("Rate")));
    // Checked first because a missing value would convert to false and look like shuffle switched
    // off.
    if (player.contains(QStringLiteral("Shuffle")))
        state.shuffle = player.value(QStringLiteral("Shuffle")).toBool();
    state.loopStatus = player.value(QStringLiteral("LoopStatus")).toString();
    if (!rootReply.isError()) {
        const QVariantMap root = rootReply.value();
        state.identity = root.value(QStringLiteral("Identity")).toString();
        state.desktopEntry = root.value(QStringLiteral("DesktopEntry")).toString();
    }
    // The daemon knows the process behind a connection, so this does not depend on what the player
    // says about itself.
    const QDBusMessage pidReply = m_connection.call(daemonCall(QStringLiteral("GetConnectionUnixProcessID"), {*unique}),
                                                    QDBus::Block, m_timeoutMs);
    if (pidReply.type() == QDBusMessage::ReplyMessage && !pidReply.arguments().isEmpty())
        state.pid = pidReply.arguments().first().toLongLong();
    return state;
}

// True means the player answered without an error, not that playback has changed.
bool MprisBus::send(const QString &busName, Command command) const
{
    const auto unique = owner(busName);
    if (!unique)
        return false;
    OrgMprisMediaPlayer2PlayerInterface player(*unique, objectPath, m_connection);
    player.setTimeout(m_timeoutMs);
    QDBusPendingReply<> reply;
    switch (command) {
    case Command::play:
        reply = player.Play();
        break;
    case Command::pause:
        reply = player.Pause();
        break;
    case Command::playPause:
        reply = player.PlayPause();
        break;
    case Command::stop:
        reply = player.Stop();
        break;
    case Command::next:
        reply = player.Next();
        break;
    case Command::previous:
        reply = player.Previous();
        break;
    }
    reply.waitForFinished();
    return !reply.isError();
}

// The offset is relative to the current position: -5000000 goes back five seconds. Unlike
// setPosition() it needs no track ID, so no state is read first.
bool MprisBus::seek(const QString &busName, qint64 offsetMicros) const
{
    const auto unique = owner(busName);
    if (!unique)
        return false;
    OrgMprisMediaPlayer2PlayerInterface player(*unique, objectPath, m_connection);
    player.setTimeout(m_timeoutMs);
    QDBusPendingReply<> reply = player.Seek(offsetMicros);
    reply.waitForFinished();
    return !reply.isError();
}

bool MprisBus::setPosition(const QString &busName, qint64 positionMicros) const
{
    // SetPosition names the track it applies to, so read the current one first.
    const auto state = read(busName);
    if (!state)
        return false;
    const QVariant trackID = state->metadata.value(QStringLiteral("mpris:trackid"));
    // MPRIS defines the ID as an object path, but a player may send it as plain text, so both are
    // accepted.
    QString path = trackID.userType() == qMetaTypeId<QDBusObjectPath>() ? trackID.value<QDBusObjectPath>().path()
                                                                        : trackID.toString();
    // Without an ID the request cannot name its track, so nothing is sent.
    if (path.isEmpty())
        return false;
    // Goes to the connection that supplied the track ID; looking the owner up again could reach
    // another player, to which that ID means nothing.
    OrgMprisMediaPlayer2PlayerInterface player(state->owner, objectPath, m_connection);
    player.setTimeout(m_timeoutMs);
    QDBusPendingReply<> reply = player.SetPosition(QDBusObjectPath(path), positionMicros);
    reply.waitForFinished();
    return !reply.isError();
}

// Set() expects the value inside a variant, and its D-Bus type follows from the type held in
// `value`, so callers must pass the type the property has.
bool MprisBus::setPlayerProperty(const QString &busName, const QString &name, const QVariant &value) const
{
    const auto unique = owner(busName);
    if (!unique)
        return false;
    OrgFreedesktopDBusPropertiesInterface properties(*unique, objectPath, m_connection);
    properties.setTimeout(m_timeoutMs);
    QDBusPendingReply<> reply = properties.Set(playerInterface, name, QDBusVariant(value));
    reply.waitForFinished();
    return !reply.isError();
}

bool MprisBus::setShuffle(const QString &busName, bool shuffle) const
{
    return setPlayerProperty(busName, QStringLiteral("Shuffle"), shuffle);
}

// The text is passed on as it is; a player that refuses it with an error makes this return false.
bool MprisBus::setLoopStatus(const QString &busName, const QString &loopStatus) const
{
    return setPlayerProperty(busName, QStringLiteral("LoopStatus"), loopStatus);
}

// Uses the root interface, not the player one, since showing the window concerns the application
// as a whole.
bool MprisBus::raise(const QString &busName) const
{
    const auto unique = owner(busName);
    if (!unique)
        return false;
    OrgMprisMediaPlayer2Interface root(*unique, objectPath, m_connection);
    root.setTimeout(m_timeoutMs);
    QDBusPendingReply<> reply = root.Raise();
    reply.waitForFinished();
    return !reply.isError();
}

} // namespace Mpris
