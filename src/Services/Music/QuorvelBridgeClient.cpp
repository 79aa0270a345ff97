#include "Services/Music/QuorvelBridgeClient.h"

#include "Services/Music/PlayerIdentity.h"
#include "Services/Music/RecordText.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <memory>

QuorvelBridgeClient &QuorvelBridgeClient::shared()
{
    static QuorvelBridgeClient *client = new QuorvelBridgeClient(Options{}, QCoreApplication::instance());
    return *client;
}

QuorvelBridgeClient::QuorvelBridgeClient(Options options, QObject *parent)
    // Records are mapped (artwork decoded, desktop entries looked up) on the
    // controller's thread, never on the GUI thread.
    : QObject(parent), m_options(options), m_controller(options.paths, nullptr), m_backoffMs(options.minBackoffMs)
{
    m_controller.onTrackInfoReceived = [this](const std::optional<TrackInfo> &info) { ingest(info, true); };
    m_controller.onListenerTerminated = [this](bool hadRecords) { listenerEnded(hadRecords); };
}

int QuorvelBridgeClient::nextBackoffMs(int currentMs, int minMs, int maxMs)
{
    if (currentMs < minMs)
        return minMs;
    return std::min(maxMs, currentMs * 2);
}

int QuorvelBridgeClient::currentBackoffMs() const
{
    QMutexLocker lock(&m_lock);
    return m_backoffMs;
}

void QuorvelBridgeClient::startIfNeeded()
{
    {
        QMutexLocker lock(&m_lock);
        if (m_started)
            return;
        m_started = true;
    }
    m_controller.startListening();
    m_controller.getTrackInfo([this](const std::optional<TrackInfo> &info) { ingest(info, false); });
}

void QuorvelBridgeClient::listenerEnded(bool hadRecords)
{
    int delay;
    {
        QMutexLocker lock(&m_lock);
        m_started = false;
        m_listenerAnswered = false;
        // A listener that worked restarts soon; one that keeps failing waits longer each time.
        if (hadRecords)
            m_backoffMs = m_options.minBackoffMs;
        delay = m_backoffMs;
        m_backoffMs = nextBackoffMs(m_backoffMs, m_options.minBackoffMs, m_options.maxBackoffMs);
    }
    // The restart is timed on the client's own thread.
    QMetaObject::invokeMethod(this, [this, delay] { QTimer::singleShot(delay, this, [this] { startIfNeeded(); }); });
}

void QuorvelBridgeClient::ingest(const std::optional<TrackInfo> &info, bool fromListener)
{
    std::optional<NowPlayingInfo> mapped;
    const QDateTime now = m_options.clock();
    if (info)
        mapped = map(*info, now);
    {
        QMutexLocker lock(&m_lock);
        m_latest = mapped;
        m_latestMappedAt = now;
        m_latestRate = info ? advanceRate(info->payload) : 1;
        if (fromListener) {
            m_listenerAnswered = true;
            m_backoffMs = m_options.minBackoffMs;
        }
    }
    if (fromListener)
        Q_EMIT listenerRecordArrived();
}

std::optional<NowPlayingInfo> QuorvelBridgeClient::cachedNowPlaying() const
{
    QMutexLocker lock(&m_lock);
    if (!m_latest)
        return std::nullopt;
    return projected(*m_latest, m_latestRate, m_latestMappedAt, m_options.clock());
}

std::optional<NowPlayingInfo> QuorvelBridgeClient::fetchNowPlaying(double timeoutSeconds)
{
    startIfNeeded();
    {
        QMutexLocker lock(&m_lock);
        if (m_latest)
            return projected(*m_latest, m_latestRate, m_latestMappedAt, m_options.clock());
        // Once the listener has spoken, "nothing" is its answer: no extra helper run.
        if (m_listenerAnswered)
            return std::nullopt;
    }
    struct Slot {
        QMutex lock;
        QWaitCondition signal;
        bool answered = false;
        std::optional<NowPlayingInfo> value;
    };
    auto slot = std::make_shared<Slot>();
    m_controller.getTrackInfo([this, slot](const std::optional<TrackInfo> &info) {
        ingest(info, false);
        const auto latest = cachedNowPlaying();
        QMutexLocker lock(&slot->lock);
        slot->value = latest;
        slot->answered = true;
        slot->signal.wakeAll();
    });
    {
        QMutexLocker lock(&slot->lock);
        QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
        while (!slot->answered)
            if (!slot->signal.wait(&slot->lock, deadline))
                break;
        if (slot->value)
            return slot->value;
    }
    return cachedNowPlaying();
}

void QuorvelBridgeClient::playPause()
{
    startIfNeeded();
    m_controller.togglePlayPause();
}

void QuorvelBridgeClient::nextTrack()
{
    startIfNeeded();
    m_controller.nextTrack();
}

void QuorvelBridgeClient::previousTrack()
{
    startIfNeeded();
    m_controller.previousTrack();
}

void QuorvelBridgeClient::setTime(double seconds)
{
    startIfNeeded();
    m_controller.setTime(seconds);
}

std::optional<NowPlayingInfo> QuorvelBridgeClient::map(const TrackInfo &info, const QDateTime &now)
{
    const TrackInfo::Payload &p = info.payload;
    NowPlayingInfo record;
    // The helper caps its texts too; these are held to the same caps on arrival.
    record.title = RecordText::capped(p.title.value_or(QString())).trimmed();
    if (record.title.isEmpty())
        return std::nullopt;
    record.artist = RecordText::capped(p.artist.value_or(QString()));
    record.album = RecordText::capped(p.album.value_or(QString()));
    record.duration = (p.durationMicros && *p.durationMicros > 0) ? *p.durationMicros / 1e6 : 0;
    record.isPlaying = p.isPlaying ? *p.isPlaying : (!p.playbackRate || *p.playbackRate > 0);

    double position = p.elapsedTimeMicros ? *p.elapsedTimeMicros / 1e6 : 0;
    if (record.isPlaying && p.timestampEpochMicros) {
        const double nowSeconds = double(now.toMSecsSinceEpoch()) / 1000.0;
        const double age = std::max(0.0, nowSeconds - *p.timestampEpochMicros / 1e6);
        position += age * advanceRate(p);
    }
    if (record.duration > 0)
        position = std::clamp(position, 0.0, record.duration);
    record.elapsed = position;

    const std::optional<QString> bundleID = RecordText::capped(p.bundleIdentifier);
    record.sourceApp = PlayerIdentity::displayName(bundleID, RecordText::capped(p.applicationName));
    if (bundleID && !bundleID->isEmpty())
        record.sourceBundlePath = PlayerIdentity::desktopFilePath(*bundleID);
    record.sourceBundleID = bundleID;
    record.transportTarget = PlayerIdentity::transportTarget(bundleID);
    record.playerLyrics = RecordText::capped(p.lyrics, RecordText::maxLyricsLength);
    if (p.artworkDataBase64) {
        auto decoded =
            QByteArray::fromBase64Encoding(p.artworkDataBase64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !p.artworkDataBase64->contains(QLatin1Char('\n')))
            record.artworkData = *decoded;
    }
    return record;
}

double QuorvelBridgeClient::advanceRate(const TrackInfo::Payload &payload)
{
    return (payload.playbackRate && *payload.playbackRate > 0) ? *payload.playbackRate : 1.0;
}

NowPlayingInfo QuorvelBridgeClient::projected(NowPlayingInfo record, double rate, const QDateTime &mappedAt,
                                              const QDateTime &now)
{
    if (!record.isPlaying || !mappedAt.isValid())
        return record;
    const double age = std::max(0.0, double(mappedAt.msecsTo(now)) / 1000.0);
    double position = record.elapsed + age * rate;
    if (record.duration > 0)
        position = std::clamp(position, 0.0, record.duration);
    record.elapsed = position;
    return record;
}
