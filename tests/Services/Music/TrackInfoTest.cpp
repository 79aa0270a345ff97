/*
 * Checks how a player's state becomes the track record shown in the app. MPRIS metadata goes
 * through MprisTrackInfo::fromPlayer into a TrackInfo, which is encoded to JSON, decoded again and
 * turned by QuorvelBridgeClient::map into a position, title, artwork and transport target. The
 * cases concentrate on input a player can get wrong: mistyped fields, figures out of range, blank
 * titles and artwork addresses that do not lead to a plain image file. Times are fixed instants
 * passed in as arguments, so no case depends on the real clock.
 */
#include "Services/Music/TrackInfo.h"
#include "Services/Music/MediaController.h"
#include "Services/Music/MprisTrackInfo.h"
#include "Services/Music/QuorvelBridgeClient.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

// Splices the payload text into a full record envelope, so a case states only the fields it is
// about. The text must be valid JSON by itself; the result is empty when decode refuses the
// record.
std::optional<TrackInfo> decodePayload(const char *payloadJson)
{
    return TrackInfo::decode(QByteArray(R"({"type":"data","diff":false,"payload":)") + payloadJson + "}");
}

TEST(TrackInfo, LenientFieldsDegradeWhilePlainFieldsMustHaveTheirType)
{
    // PID may arrive as decimal text or as a number. Text with a stray letter, or 4294967296
    // (2^32, too large for 32 bits), loses only this field and not the record.
    const auto pidText = decodePayload(R"({"title":"T","PID":"1234"})");
    ASSERT_TRUE(pidText);
    EXPECT_EQ(pidText->payload.PID, 1234);
    EXPECT_EQ(decodePayload(R"({"PID":1234})")->payload.PID, 1234);
    EXPECT_FALSE(decodePayload(R"({"PID":"12a"})")->payload.PID);
    EXPECT_FALSE(decodePayload(R"({"PID":4294967296})")->payload.PID);

    // 0 and 1 count as booleans, but other text does not. A mode number outside the known ones,
    // such as shuffleMode 3, reads as no value.
    EXPECT_EQ(decodePayload(R"({"isPlaying":1})")->payload.isPlaying, true);
    EXPECT_EQ(decodePayload(R"({"isPlaying":0})")->payload.isPlaying, false);
    EXPECT_FALSE(decodePayload(R"({"isPlaying":"yes"})")->payload.isPlaying);
    EXPECT_FALSE(decodePayload(R"({"shuffleMode":3})")->payload.shuffleMode);
    EXPECT_EQ(decodePayload(R"({"repeatMode":2})")->payload.repeatMode, TrackInfo::RepeatMode::all);
    const auto numberLyrics = decodePayload(R"({"title":"T","lyrics":5})");
    ASSERT_TRUE(numberLyrics);
    EXPECT_FALSE(numberLyrics->payload.lyrics);

    // A plain field is strict: text in durationMicros refuses the whole record, although the same
    // form is accepted for PID. A record without a payload, or input that is not JSON, is refused
    // too.
    EXPECT_FALSE(decodePayload(R"({"title":"T","durationMicros":"100"})"));
    EXPECT_FALSE(TrackInfo::decode(R"({"type":"data"})"));
    EXPECT_FALSE(TrackInfo::decode("NIL"));
    // Unknown keys are ignored, so a record holding nothing else decodes to a default payload and
    // is not refused.
    const auto empty = decodePayload(R"({"unknown":true})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->payload, TrackInfo::Payload{});
    // Absent parts of the identifier stay as empty text between the dashes, hence "T--" for a
    // title alone.
    EXPECT_EQ(decodePayload(R"({"title":"T"})")->payload.uniqueIdentifier(), QStringLiteral("T--"));
}

TEST(TrackInfo, EncodedRecordDecodesToTheSamePayload)
{
    // The title is not ASCII and the lyrics hold a line break, so the round trip also covers UTF-8
    // and JSON escaping. Fields left unset must come back unset for the comparison to hold.
    TrackInfo info;
    info.payload.title = QStringLiteral("标题");
    info.payload.durationMicros = 200e6;
    info.payload.PID = 77;
    info.payload.repeatMode = TrackInfo::RepeatMode::one;
    info.payload.lyrics = QStringLiteral("[00:01.00]一\n[00:02.00]two");
    EXPECT_EQ(TrackInfo::decode(info.encode()), info);

    // As written: every key of the record, null where there is no value, and
    // the process identifier as decimal text.
    EXPECT_EQ(QJsonDocument::fromJson(info.encode()).object().value(QLatin1String("payload")).toObject(),
              QJsonDocument::fromJson(R"({"title":"标题","artist":null,"album":null,"isPlaying":null,
                  "durationMicros":200000000,"elapsedTimeMicros":null,"timestampEpochMicros":null,
                  "artworkDataBase64":null,"artworkMimeType":null,"shuffleMode":null,"repeatMode":1,
                  "playbackRate":null,"PID":"77","lyrics":"[00:01.00]一\n[00:02.00]two"})")
                  .object());
}

TEST(MprisTrackInfo, PlayersOwnLyricsTravelToTheLyricRequest)
{
    // The lyrics must survive each hop: metadata, TrackInfo, JSON text, decoded record, mapped
    // record. A field dropped by encode or decode would show up here as missing playerLyrics.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    Mpris::PlayerState state;
    state.playbackStatus = QStringLiteral("Playing");
    state.metadata.insert(QStringLiteral("xesam:title"), QStringLiteral("Song"));
    state.metadata.insert(QStringLiteral("xesam:asText"), QStringLiteral("[00:01.00]la"));
    const auto info = MprisTrackInfo::fromPlayer(state, now);
    ASSERT_TRUE(info);
    const auto record = QuorvelBridgeClient::map(*TrackInfo::decode(info->encode()), now);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->playerLyrics, QStringLiteral("[00:01.00]la"));

    // Blank text, or text of another type, is no lyrics.
    for (const QVariant &text : {QVariant(QStringLiteral(" \n")), QVariant(QStringList{QStringLiteral("la")})}) {
        // insert replaces the earlier value under the same key, so the rest of the metadata stays
        // as it was.
        state.metadata.insert(QStringLiteral("xesam:asText"), text);
        EXPECT_FALSE(MprisTrackInfo::playerLyrics(state.metadata)) << text.typeName();
    }
}

TEST(QuorvelBridgeClient, MapsPositionsByRateAndSampleTime)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Microseconds since the epoch are about 1.7e15 here, below 2^53, so a double holds them
    // exactly and the offsets added below lose nothing.
    const double nowMicros = double(now.toMSecsSinceEpoch()) * 1000;
    // In these cases timestampEpochMicros is written as an offset from now: -3e6 means sampled
    // three seconds ago. Without it the sample is taken as made now, so the position does not
    // advance.
    auto mapped = [&](const char *json) {
        auto info = decodePayload(json);
        info->payload.timestampEpochMicros =
            info->payload.timestampEpochMicros ? nowMicros + *info->payload.timestampEpochMicros : nowMicros;
        return QuorvelBridgeClient::map(*info, now);
    };
    // Sampled 3 s ago at rate 2 from 10 s: 16 s.
    EXPECT_DOUBLE_EQ(mapped(R"({"title":"T","isPlaying":true,"elapsedTimeMicros":10e6,"playbackRate":2,
                               "durationMicros":100e6,"timestampEpochMicros":-3e6})")
                         ->elapsed,
                     16);
    // Sampled in the future: no negative advance.
    EXPECT_DOUBLE_EQ(
        mapped(R"({"title":"T","isPlaying":true,"elapsedTimeMicros":10e6,"timestampEpochMicros":3e6})")->elapsed, 10);
    // Paused keeps its sample; rate 0 without a flag means paused.
    const auto paused =
        mapped(R"({"title":"T","playbackRate":0,"elapsedTimeMicros":10e6,"timestampEpochMicros":-9e6})");
    EXPECT_FALSE(paused->isPlaying);
    EXPECT_DOUBLE_EQ(paused->elapsed, 10);
    // With neither a flag nor a rate, the track counts as playing.
    EXPECT_TRUE(mapped(R"({"title":"T"})")->isPlaying);
    // The position is capped at the duration: 500 s into a 100 s track becomes 100.
    EXPECT_DOUBLE_EQ(
        mapped(R"({"title":"T","isPlaying":true,"elapsedTimeMicros":500e6,"durationMicros":100e6})")->elapsed, 100);
    // A title of blanks only is no track at all, so map returns nothing.
    EXPECT_FALSE(mapped(R"({"title":"  "})"));

    // The title is trimmed and the bundle identifier decides both the transport target and the
    // displayed app name. Artwork that is not valid base64 is dropped while the rest of the record
    // is kept.
    const auto spotify = mapped(R"({"title":" T ","bundleIdentifier":"com.spotify.client","artworkDataBase64":"!!"})");
    EXPECT_EQ(spotify->title, QStringLiteral("T"));
    EXPECT_EQ(spotify->transportTarget, QStringLiteral("spotify"));
    EXPECT_EQ(spotify->sourceApp, QStringLiteral("Spotify"));
    EXPECT_FALSE(spotify->artworkData);
    EXPECT_EQ(mapped(R"({"title":"T","artworkDataBase64":"YXJ0"})")->artworkData, QByteArray("art"));
}

TEST(MediaController, ArtworkIsCarriedOverOnlyWithinTheSameTrack)
{
    // A null album or art leaves the field unset, which is different from setting empty text.
    auto record = [](const char *album, const char *art) {
        TrackInfo info;
        info.payload.title = QStringLiteral("T");
        info.payload.artist = QStringLiteral("A");
        if (album)
            info.payload.album = QString::fromLatin1(album);
        if (art) {
            info.payload.artworkDataBase64 = QString::fromLatin1(art);
            info.payload.artworkMimeType = QStringLiteral("image/png");
        }
        return info;
    };
    // The last record has eight characters of artwork; the cases below offer none, two and ten.
    const TrackInfo last = record("Live", "AAAAAAAA");
    EXPECT_EQ(MediaController::preservingArtworkIfDowngrade(last, record("Live", nullptr)).payload.artworkDataBase64,
              QStringLiteral("AAAAAAAA"));
    // A missing album does not make it another track, and two characters of artwork are a
    // downgrade from eight, so the earlier artwork stays.
    EXPECT_EQ(MediaController::preservingArtworkIfDowngrade(last, record(nullptr, "BB")).payload.artworkDataBase64,
              QStringLiteral("AAAAAAAA"));
    // Longer artwork for the same track replaces the old one.
    EXPECT_EQ(
        MediaController::preservingArtworkIfDowngrade(last, record("Live", "BBBBBBBBBB")).payload.artworkDataBase64,
        QStringLiteral("BBBBBBBBBB"));
    // Another album means another track even with equal title and artist, so it must not inherit
    // the cover.
    EXPECT_FALSE(
        MediaController::preservingArtworkIfDowngrade(last, record("Studio", nullptr)).payload.artworkDataBase64);
}

TEST(MprisTrackInfo, ArtIsReadOnlyFromARegularImageFileWithinTheCap)
{
    QTemporaryDir dir;
    // The QFile is closed when the lambda returns, which flushes the bytes before the path is read
    // back.
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    const QString cover = write("cover.png", png);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a named pipe for reading normally blocks until a writer appears, and none does here.
    // A reader that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /dev/zero never ends, so reading it to the end would not finish. The other link points at
    // the valid cover, which shows that a symbolic link is refused even when its target would
    // pass.
    QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero")));
    QFile::link(cover, dir.filePath(QStringLiteral("link.png")));

    auto url = [](const QString &path) { return QUrl::fromLocalFile(path).toString(); };
    EXPECT_EQ(MprisTrackInfo::readLocalArtwork(url(cover)), png);
    // With the cap one byte below the file size, nothing is returned, not a shortened image.
    EXPECT_FALSE(MprisTrackInfo::readLocalArtwork(url(cover), png.size() - 1));
    // A private text file, even one named like an image or opening like a bitmap, is not artwork.
    for (const char *text : {"password=hunter2\n", "BMW service notes, private\n"})
        EXPECT_FALSE(MprisTrackInfo::readLocalArtwork(url(write("secret.png", text)))) << text;
    for (const QString &path : {fifo, dir.filePath(QStringLiteral("zero")), dir.filePath(QStringLiteral("link.png")),
                                dir.path(), dir.filePath(QStringLiteral("missing.png"))})
        EXPECT_FALSE(MprisTrackInfo::readLocalArtwork(url(path))) << path.toStdString();
    // Only local files are read; a web address gives no artwork even if it names an image.
    EXPECT_FALSE(MprisTrackInfo::readLocalArtwork(QStringLiteral("https://example.org/cover.png")));
}

TEST(MprisTrackInfo, PlayerFiguresAreHeldWithinBounds)
{
    using MprisTrackInfo::maxLengthMicros;
    // Converted to double, the largest qint64 rounds up to 2^63, which no longer fits a qint64.
    // Bounds therefore have to be applied before converting back to an integer.
    const double int64Max = double(std::numeric_limits<qint64>::max());
    struct LengthCase {
        QVariant value;
        std::optional<double> micros;
    };
    // Lengths that are too large are cut to the maximum, while negative, NaN or absent ones give
    // no length. The value 1 << 63 is unsigned and must not be read as a negative number.
    for (const LengthCase &c : {LengthCase{QVariant(qlonglong(200'000'000)), 200e6},
                                LengthCase{QVariant(std::numeric_limits<qlonglong>::max()), maxLengthMicros},
                                LengthCase{QVariant(qulonglong(1) << 63), maxLengthMicros},
                                LengthCase{QVariant(1e300), maxLengthMicros}, LengthCase{QVariant(qlonglong(-5)), {}},
                                LengthCase{QVariant(std::nan("")), {}}, LengthCase{QVariant(), {}}}) {
        EXPECT_EQ(MprisTrackInfo::lengthMicros(c.value), c.micros) << c.value.toString().toStdString();
    }
    // A position always yields a usable number: negative and NaN become 0, and too large becomes
    // the maximum.
    EXPECT_EQ(MprisTrackInfo::clampedPositionMicros(-5e6), 0);
    EXPECT_EQ(MprisTrackInfo::clampedPositionMicros(int64Max), maxLengthMicros);
    EXPECT_EQ(MprisTrackInfo::clampedPositionMicros(std::nan("")), 0);
    EXPECT_EQ(MprisTrackInfo::clampedRate(-1), 0);
    EXPECT_EQ(MprisTrackInfo::clampedRate(1e300), MprisTrackInfo::maxRate);
    EXPECT_EQ(MprisTrackInfo::clampedRate(1.5), 1.5);
    // A seek target is refused, not clamped, because clamping would jump to a place nobody asked
    // for. Valid seconds become microseconds: 42.5 gives 42'500'000.
    for (double refused : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -5.0})
        EXPECT_FALSE(MprisTrackInfo::seekTargetMicros(refused)) << refused;
    EXPECT_EQ(MprisTrackInfo::seekTargetMicros(42.5), 42'500'000);
}

TEST(MprisTrackInfo, MostRecentlyActivePlayingPlayerIsChosen)
{
    using MprisTrackInfo::Candidate;
    const auto a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    EXPECT_FALSE(MprisTrackInfo::chooseMostRecentlyActive({}));
    // Playing comes before recency: c was active last, at 30, but is not playing, so b at 20 wins
    // over a at 10.
    EXPECT_EQ(MprisTrackInfo::chooseMostRecentlyActive({{a, true, 10}, {b, true, 20}, {c, false, 30}}), b);
    // With none playing, the most recent one is chosen, and on a tie the first in the list.
    EXPECT_EQ(MprisTrackInfo::chooseMostRecentlyActive({{a, false, 10}, {b, false, 20}}), b);
    EXPECT_EQ(MprisTrackInfo::chooseMostRecentlyActive({{a, false, 0}, {b, false, 0}}), a);
}

TEST(QuorvelBridgeClient, BackoffDoublesFromTheMinimumUpToTheCap)
{
    // A delay of 0 means no attempt has failed yet, so the first step gives the minimum. Each
    // result is fed back in; 16000 would double to 32000 and is held at 30000.
    int delay = 0;
    QList<int> delays;
    for (int i = 0; i < 7; ++i)
        delays.append(delay = QuorvelBridgeClient::nextBackoffMs(delay, 1000, 30000));
    EXPECT_EQ(delays, (QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
}

} // namespace
