// A scriptable MPRIS player for tests: fake-mpris-player NAME [DESKTOP_ENTRY]
// registers org.mpris.MediaPlayer2.NAME and takes lines on stdin:
//   meta TITLE<TAB>ARTIST<TAB>ALBUM<TAB>LENGTH_MICROS[<TAB>ART_URL[<TAB>LYRICS]]
//                              (LYRICS: xesam:asText, with "\n" for each line break)
//   status Playing|Paused|Stopped
//   position MICROS            (also emits Seeked)
//   rate RATE                  (what the Rate property reports)
//   runs 1|0                   (1: the position moves on at the rate while Playing, as a
//                               real player's does; 0, the start: it stands where it was put)
//   flood MS                   (a PropertiesChanged every MS ms, 0 stops it)
//   calls                      (replies "ok N": the SetPosition calls received, valid or not)
//   quit
// A LENGTH beyond a signed 64-bit integer goes out as an unsigned one, and one
// that is not an integer as a double, as some players send it.
// It prints "ready" once registered and "ok" after each line it carried out.
// Next/Previous step a track counter that is appended to the title (" #N").

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

// Holds the state of a pretend media player that is driven from two sides: command lines on stdin
// and MPRIS method calls on the session bus. handle() and the two adaptors read and write the same
// FakePlayer, so a change made on one side is seen on the other. Setters store the new state first
// and then call changed() or seeked(), which build the D-Bus signals by hand from what is stored
// at that moment. Whatever alters how the position moves must call settle() beforehand. Everything
// runs in one event loop, started only after the object and its bus name are registered.
class FakePlayer : public QObject {
    Q_OBJECT
public:
    QString name;
    QString desktopEntry;
    QString status = QStringLiteral("Stopped");
    QString title, artist, album, artUrl, lyrics;
    // Kept as a variant so that the number type picked by lengthValue() reaches the bus unchanged;
    // an invalid variant means no length is published.
    QVariant length;
    double rate = 1.0;
    bool runs = false;
    // Counts from process start and is not reset by a new track or by reading it.
    int setPositionCalls = 0;
    QTimer flood;
    int track = 0;
    bool shuffle = false;
    QString loopStatus = QStringLiteral("None");

    // The position now; a running player's moves on from where it was last put.
    qlonglong position() const
    {
        // While this holds, m_since is not consulted, so whatever time it has gathered has no
        // effect.
        if (!runs || status != QLatin1String("Playing"))
            return m_position;
        // Nanoseconds become microseconds before the rate is applied: put at 10000000 with rate
        // 1.5, the position is 13000000 two seconds later.
        return m_position + qlonglong(double(m_since.nsecsElapsed()) / 1000.0 * rate);
    }
    void setPosition(qlonglong micros)
    {
        // The base and the timer belong together: without the restart, time that passed before the
        // jump would be added to the new position.
        m_position = micros;
        m_since.restart();
    }
    // Call before whatever changes how the position moves (status, rate, running).
    void settle() { setPosition(position()); }

    QString trackPath() const { return QStringLiteral("/org/corvane/track/%1").arg(track); }

    // Builds the map afresh on each call. Empty fields are left out rather than sent as empty
    // values, while the track id is always present. After two Next calls a title "Song" goes out
    // as "Song #2" with an id ending in /2.
    QVariantMap metadata() const
    {
        QVariantMap map;
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath())));
        if (!title.isEmpty())
            map.insert(QStringLiteral("xesam:title"), track == 0 ? title : title + QStringLiteral(" #%1").arg(track));
        // The xesam:artist entry is a list of strings by type, so the one text becomes a list of
        // one, even if it names several artists.
        if (!artist.isEmpty())
            map.insert(QStringLiteral("xesam:artist"), QStringList{artist});
        if (!album.isEmpty())
            map.insert(QStringLiteral("xesam:album"), album);
        if (length.isValid())
            map.insert(QStringLiteral("mpris:length"), length);
        if (!artUrl.isEmpty())
            map.insert(QStringLiteral("mpris:artUrl"), artUrl);
        if (!lyrics.isEmpty())
            map.insert(QStringLiteral("xesam:asText"), lyrics);
        return map;
    }

    // Sends PropertiesChanged with the current values of the named properties, so the new state
    // must be stored before the call. Only the four names tested below are known; another name
    // adds nothing to the map.
    void changed(const QStringList &names)
    {
        QVariantMap values;
        for (const QString &n : names) {
            if (n == QLatin1String("PlaybackStatus"))
                values.insert(n, status);
            else if (n == QLatin1String("Metadata"))
                values.insert(n, metadata());
            else if (n == QLatin1String("Shuffle"))
                values.insert(n, shuffle);
            else if (n == QLatin1String("LoopStatus"))
                values.insert(n, loopStatus);
        }
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        // The empty last list is the signal's list of invalidated properties: each change is sent
        // with its value, so receivers need not fetch it.
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << values << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }

    // Reports the position as it is now, so setPosition() has to come first. Jumps need this
    // signal because changed() does not carry the position.
    void seeked()
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"));
        signal << position();
        QDBusConnection::sessionBus().send(signal);
    }

private:
    qlonglong m_position = 0;
    QElapsedTimer m_since;
};

// Serves the general MPRIS interface. Being a child of the player, it is exported with it and
// deleted by it, so the plain pointer stays valid.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit RootAdaptor(FakePlayer *player) : QDBusAbstractAdaptor(player), p(player) {}
    QString identity() const { return QStringLiteral("Fake ") + p->name; }
    QString desktopEntry() const { return p->desktopEntry; }
    bool no() const { return false; }
    bool yes() const { return true; }
    QStringList none() const { return {}; }
public Q_SLOTS:
    // Both calls are accepted and change nothing; the process ends through stdin instead.
    void Raise() {}
    void Quit() {}

private:
    FakePlayer *p;
};

// Serves the playback interface by passing reads through to the shared player, so values set by
// stdin commands show up here at once. Methods that change state also announce it, even when the
// new value equals the old one.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit PlayerAdaptor(FakePlayer *player) : QDBusAbstractAdaptor(player), p(player) {}
    QString playbackStatus() const { return p->status; }
    QString loopStatus() const { return p->loopStatus; }
    void setLoopStatus(const QString &value)
    {
        p->loopStatus = value;
        p->changed({QStringLiteral("LoopStatus")});
    }
    bool shuffle() const { return p->shuffle; }
    void setShuffle(bool value)
    {
        p->shuffle = value;
        p->changed({QStringLiteral("Shuffle")});
    }
    QVariantMap metadata() const { return p->metadata(); }
    qlonglong position() const { return p->position(); }
    double rate() const { return p->rate; }
    double one() const { return 1.0; }
    bool yes() const { return true; }

public Q_SLOTS:
    void Play() { setStatus(QStringLiteral("Playing")); }
    void Pause() { setStatus(QStringLiteral("Paused")); }
    void Stop() { setStatus(QStringLiteral("Stopped")); }
    void PlayPause()
    {
        // Anything but Playing turns into Playing, so this also starts a stopped player.
        setStatus(p->status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing"));
    }
    void Next() { step(1); }
    void Previous() { step(-1); }
    void Seek(qlonglong offset)
    {
        // Clamped at the start of the track: at 3000000, an offset of -5000000 gives 0.
        p->setPosition(std::max<qlonglong>(0, p->position() + offset));
        p->seeked();
    }
    // Ignores a request silently, with no Seeked, when it names another track or a position out of
    // range. With a length of 5000000, position 5000000 is still taken and 5000001 is not; without
    // a length there is no upper limit.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position)
    {
        // Counted before the checks, so that a test can also see requests that were ignored.
        ++p->setPositionCalls;
        if (trackId.path() != p->trackPath() || position < 0 ||
            (p->length.isValid() && position > p->length.toLongLong()))
            return;
        p->setPosition(position);
        p->seeked();
    }
    void OpenUri(const QString &) {}
Q_SIGNALS:
    // Declares the signal as part of this interface; the messages themselves are built in
    // FakePlayer::seeked().
    void Seeked(qlonglong position);

private:
    void setStatus(const QString &status)
    {
        // Banks the time played under the old status. Setting the status first would make
        // position() drop that time on a pause, or add the paused time on a resume. Stop keeps the
        // position too.
        p->settle();
        p->status = status;
        p->changed({QStringLiteral("PlaybackStatus")});
    }
    void step(int delta)
    {
        // Previous on track 0 stays there, yet still rewinds to 0 and sends the metadata again.
        p->track = std::max(0, p->track + delta);
        p->setPosition(0);
        p->changed({QStringLiteral("Metadata")});
    }
    FakePlayer *p;
};

namespace {

void reply(const char *text)
{
    std::printf("%s\n", text);
    // Output to a pipe is held back until the buffer fills, so a test waiting for the answer would
    // hang without the flush.
    std::fflush(stdout);
}

// Tries the narrowest type first: "5000000" gives a signed integer, "9223372036854775808" an
// unsigned one and "1.5" a double. Zero, negative integers and text that is no number give an
// invalid variant, which drops the length from the metadata.
QVariant lengthValue(const QString &text)
{
    bool ok = false;
    if (const qlonglong value = text.toLongLong(&ok); ok)
        return value > 0 ? QVariant(value) : QVariant();
    if (const qulonglong value = text.toULongLong(&ok); ok)
        return QVariant(value);
    if (const double value = text.toDouble(&ok); ok)
        return QVariant(value);
    return {};
}

// Carries out one line and answers it with exactly one reply, sent after any signal the command
// causes.
void handle(FakePlayer &player, const QString &line)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    // Takes everything after the first space, so titles may contain spaces themselves.
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("meta")) {
        const QStringList f = rest.split(QLatin1Char('\t'));
        // value() gives an empty string for a missing field, so a short line clears the fields it
        // leaves out.
        player.title = f.value(0);
        player.artist = f.value(1);
        player.album = f.value(2);
        player.length = lengthValue(f.value(3));
        player.artUrl = f.value(4);
        player.lyrics = f.value(5).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // Back to the plain title and track id 0; the position is left as it was.
        player.track = 0;
        player.changed({QStringLiteral("Metadata")});
    } else if (command == QLatin1String("status")) {
        player.settle();
        player.status = rest;
        player.changed({QStringLiteral("PlaybackStatus")});
    } else if (command == QLatin1String("position")) {
        player.setPosition(rest.toLongLong());
        player.seeked();
    } else if (command == QLatin1String("rate")) {
        // Time already played must be counted at the old rate before the new one applies.
        player.settle();
        player.rate = rest.toDouble();
    } else if (command == QLatin1String("runs")) {
        // Also starts the timer afresh, so a player that begins to run does not jump ahead by the
        // time it stood still.
        player.settle();
        player.runs = rest == QLatin1String("1");
    } else if (command == QLatin1String("flood")) {
        // A missing or unreadable interval reads as 0 and leaves the timer stopped.
        player.flood.stop();
        if (rest.toInt() > 0)
            player.flood.start(rest.toInt());
    } else if (command == QLatin1String("calls")) {
        reply(QByteArray("ok " + QByteArray::number(player.setPositionCalls)).constData());
        return;
    } else if (command == QLatin1String("quit")) {
        reply("ok");
        QCoreApplication::quit();
        return;
    } else {
        reply("error");
        return;
    }
    reply("ok");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    FakePlayer player;
    player.name = args.at(1);
    player.desktopEntry = args.value(2);
    QObject::connect(&player.flood, &QTimer::timeout, &player,
                     [&player] { player.changed({QStringLiteral("PlaybackStatus")}); });
    // Both adaptors must be attached before registerObject(), which exports the adaptors it finds
    // on the player.
    new RootAdaptor(&player);
    new PlayerAdaptor(&player);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes first, so that a client that sees the name appear finds the interfaces in
    // place.
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + player.name)) {
        reply("failed");
        return 1;
    }
    QByteArray buffer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input or a read error ends the player, so it does not outlive a test that closes
        // the pipe.
        if (count <= 0) {
            QCoreApplication::quit();
            return;
        }
        // A read may hold part of a line or several lines. Bytes are collected and only whole
        // lines decoded, so a UTF-8 character split between two reads stays intact.
        buffer.append(chunk, qsizetype(count));
        qsizetype newline;
        while ((newline = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(newline));
            buffer.remove(0, newline + 1);
            handle(player, line);
        }
    });
    reply("ready");
    return app.exec();
}

#include "main.moc"
