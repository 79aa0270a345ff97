/*
 * Polls the music provider, decides which source is shown and publishes its track, position,
 * artwork and lyrics through signals. A refresh fetches the sources, on a background worker when
 * async, and passes them to applySources, which leads to applyLiveInfo or applyIdle. Between polls
 * the position comes from m_progressClock, which is reconciled with each report applied, while two
 * further timers move the lyrics and the shown second. Transport commands go to the provider and
 * are followed by a delayed poll. Regular polling begins with installAccessRule.
 */
#include "Services/Music/MusicNowPlayingStore.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/Mpris/MprisChangeWatcher.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Music/ArtworkColorExtractor.h"
#include "Services/Music/FallbackMusicProvider.h"
#include "Services/Music/MusicActiveSource.h"

#include <QPointer>

#include <cmath>

namespace {
constexpr int kArtworkMaxPixel = 512;
constexpr int kColorSample = 24;
} // namespace

MusicNowPlayingStore::MusicNowPlayingStore(std::shared_ptr<MusicPlaybackProvider> provider, Options options,
                                           QObject *parent)
    : QObject(parent), m_provider(std::move(provider)), m_options(std::move(options))
{
    // Null for any other kind of provider, and the methods below test it to choose between the
    // chain's calls and the plain interface. It does not own the object; m_provider keeps that
    // alive.
    m_multiProvider = dynamic_cast<FallbackMusicProvider *>(m_provider.get());

    NowPlayingLyricsOptions lyricOptions = m_options.lyrics;
    lyricOptions.clock = m_options.clock;
    lyricOptions.tickIntervalMs = 0; // the store runs the tick, only while it has work
    m_lyrics = std::make_unique<NowPlayingLyrics>(*this, std::move(lyricOptions));
    // The signal sent by noteLyricTrack is what starts a lyric fetch; the store does not call the
    // fetch itself.
    connect(this, &MusicNowPlayingStore::lyricTrackChanged, m_lyrics.get(),
            qOverload<const NowPlayingInfo &>(&NowPlayingLyrics::fetchLyricsIfNeeded));
    // Lyrics that arrive or are cleared change whether the lyric tick is needed, so that is
    // settled before listeners hear of it.
    connect(m_lyrics.get(), &NowPlayingLyrics::lyricsChanged, this, [this] {
        updateLyricTick();
        Q_EMIT lyricsChanged();
    });
    connect(m_lyrics.get(), &NowPlayingLyrics::currentLyricLineChanged, this,
            &MusicNowPlayingStore::currentLyricLineChanged);
    connect(m_lyrics.get(), &NowPlayingLyrics::currentLyricTranslationChanged, this,
            &MusicNowPlayingStore::currentLyricTranslationChanged);
    connect(m_lyrics.get(), &NowPlayingLyrics::nearbyLyricLinesChanged, this,
            &MusicNowPlayingStore::nearbyLyricLinesChanged);
    // Otherwise the interval stays at QTimer's default of 0, which updateLyricTick takes to mean
    // that no lyric tick is wanted.
    if (m_options.lyrics.tickIntervalMs > 0)
        m_lyricTick.setInterval(m_options.lyrics.tickIntervalMs);
    connect(&m_lyricTick, &QTimer::timeout, m_lyrics.get(), &NowPlayingLyrics::tickLyricProgress);
    // The shown second turns on this tick: nothing else moves the published position
    // between polls without lyrics, and the lyric tick turns it up to a period late.
    m_timeTick.setSingleShot(true);
    m_timeTick.setTimerType(Qt::PreciseTimer);
    // Publishes only if the formatted text would differ, then arms the next shot. Once
    // scheduleTimeTick declines to arm it, the chain rests until that method is called again.
    connect(&m_timeTick, &QTimer::timeout, this, [this] {
        const double position = displayElapsed(m_options.clock());
        if (NowPlayingInfo::formatTime(position) != NowPlayingInfo::formatTime(m_nowPlaying.elapsed))
            setPublishedElapsed(position);
        scheduleTimeTick();
    });

    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(true); });
    if (m_multiProvider)
        registerMediaRemoteNotifications();
}

void MusicNowPlayingStore::registerMediaRemoteNotifications()
{
    // A second call would connect everything twice. A debounce of 0 or less does without change
    // watching, which leaves the poll timer and explicit refreshes.
    if (m_watcher || m_options.changeDebounceMs <= 0)
        return;
    auto pollOnChange = [this] {
        // Before a rule is installed, a change must not start a poll under the default access.
        if (m_accessRule)
            refresh(true);
    };
    // The helper's new record, and any player change on the bus (Spotify is read
    // directly, so the helper need not report it).
    if (m_multiProvider)
        connect(&m_multiProvider->adapter(), &QuorvelBridgeClient::listenerRecordArrived, this, pollOnChange,
                Qt::QueuedConnection);
    // A child of the store, which deletes it. Its presence also tells applySources that the poll
    // timer may rest while there are no players.
    m_watcher = new MprisChangeWatcher(QDBusConnection::sessionBus(), m_options.changeDebounceMs, this);
    connect(m_watcher, &MprisChangeWatcher::changed, this, pollOnChange);
    // Only the time is noted here. applyLiveInfo looks at it through withinSeekSettling when the
    // next report is applied.
    connect(m_watcher, &MprisChangeWatcher::seeked, this, [this] { m_seekedAt = m_options.clock(); });
}

bool MusicNowPlayingStore::withinSeekSettling(const QDateTime &now) const
{
    // The mark needs no clearing: it stops counting once more than seekSettleMs have passed.
    return m_seekedAt && m_seekedAt->msecsTo(now) <= seekSettleMs;
}

MusicNowPlayingStore::~MusicNowPlayingStore() = default;

void MusicNowPlayingStore::installAccessRule(AccessRule rule)
{
    // The rule has to be in place first, because the refresh below already fetches with it and
    // applySources restarts the timer only when there is one.
    m_accessRule = std::move(rule);
    startPolling(m_options.pollIntervalMs);
    refresh(true);
}

void MusicNowPlayingStore::startPolling(int intervalMs)
{
    m_timer.stop();
    m_timer.setInterval(intervalMs);
    m_timer.start();
}

MusicSourceAccess MusicNowPlayingStore::currentAccess() const
{
    // The rule is asked anew at each refresh, so a changed answer takes effect with the next poll.
    return m_accessRule ? m_accessRule() : MusicSourceAccess::defaultAccess();
}

QList<NowPlayingInfo> MusicNowPlayingStore::fetchSources(MusicPlaybackProvider &provider, FallbackMusicProvider *chain,
                                                         const MusicSourceAccess &access)
{
    // Works from its arguments alone, so the worker can run it without touching the store. A plain
    // provider gives at most one record, and its path is filled in here because that record does
    // not pass through merge.
    if (chain)
        return chain->fetchAllSources(access);
    auto info = provider.fetchNowPlaying();
    if (!info)
        return {};
    info->sourceBundlePath = MusicActiveSource::resolvedBundlePath(*info);
    return {*info};
}

void MusicNowPlayingStore::refresh(bool async)
{
    // The rule is evaluated here in the caller's thread; the worker gets the resulting value and
    // not the rule.
    const MusicSourceAccess access = currentAccess();
    if (!async) {
        applySources(fetchSources(*m_provider, m_multiProvider, access));
        return;
    }
    // One async fetch is in flight at a time. A request that comes meanwhile is dropped, not
    // queued, and a later poll catches up.
    if (m_isRefreshing)
        return;
    m_isRefreshing = true;
    // The work holds the provider, not the store; a result for a store that is gone is dropped.
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [provider = m_provider, chain = m_multiProvider, access] { return fetchSources(*provider, chain, access); },
        [this](QList<NowPlayingInfo> list) {
            // Cleared before the list is applied, so that a refresh asked for by a listener of the
            // signals is not dropped.
            m_isRefreshing = false;
            applySources(list);
        });
}

void MusicNowPlayingStore::applySources(const QList<NowPlayingInfo> &list)
{
    // With a watcher, an empty list stops the regular poll, since a player change on the bus
    // brings the next refresh, and a list with entries starts it again. Without a watcher the
    // timer keeps running.
    if (m_watcher && list.isEmpty())
        m_timer.stop();
    else if (m_watcher && !m_timer.isActive() && m_accessRule)
        m_timer.start();
    m_sources = list;
    Q_EMIT sourcesChanged();
    if (list.isEmpty()) {
        // The pin goes too, so a player that comes back later has to be selected again.
        m_activeSourceID.reset();
        Q_EMIT activeSourceIDChanged();
        applyIdle();
        return;
    }
    // A pin lasts while its source is in the list. Dropping it here lets resolveActive fall back
    // to its own choice.
    if (m_activeSourceID) {
        const bool present = std::any_of(list.cbegin(), list.cend(), [&](const NowPlayingInfo &info) {
            return info.sourceID() == *m_activeSourceID;
        });
        if (!present) {
            m_activeSourceID.reset();
            Q_EMIT activeSourceIDChanged();
        }
    }
    if (const auto active = MusicActiveSource::resolveActive(list, m_activeSourceID))
        applyLiveInfo(*active);
    else
        applyIdle();
}

void MusicNowPlayingStore::applyIdle()
{
    // m_nowPlaying keeps the last track. The idle flag is what makes the next live report anchor
    // the clock afresh, even when it is that same track.
    m_isIdle = true;
    Q_EMIT isIdleChanged();
    m_hasLiveSource = false;
    Q_EMIT hasLiveSourceChanged();
    m_sources.clear();
    Q_EMIT sourcesChanged();
    m_artworkColor.reset();
    Q_EMIT artworkColorChanged();
    m_artworkImage.reset();
    Q_EMIT artworkImageChanged();
    // Without the key, the same artwork is loaded again when its track returns, and a decode still
    // under way finds that its key no longer matches and drops its result.
    m_lastArtworkKey.reset();
    m_progressClock = {};
    m_lyrics->resetForIdle();
    updateLyricTick();
}

void MusicNowPlayingStore::applyLiveInfo(const NowPlayingInfo &info)
{
    const NowPlayingInfo old = m_nowPlaying;
    NowPlayingInfo record = info;
    // compactTrailingText puts this prefix before the artist's name, so a line that starts with it
    // is treated as a credit and not as lyrics.
    if (record.lyricLine.startsWith(composerPrefix))
        record.lyricLine.clear();

    // Small differences in the reported duration do not make a new track: 200.0 to 201.2 s is the
    // same one, 200.0 to 202.0 s is another.
    const bool trackChanged = record.title != old.title || record.artist != old.artist ||
                              record.sourceID() != old.sourceID() || std::abs(record.duration - old.duration) > 1.5;
    const bool wasPlaying = old.isPlaying;
    const QDateTime now = m_options.clock();
    // Right after a player seeked, its report is the position, even a little behind the clock.
    const bool anchorOnReport = trackChanged || m_isIdle || withinSeekSettling(now);
    // The clock is reconciled first and the position then read back from it, so what gets
    // published is the clock's position and not the raw report.
    m_progressClock = PlaybackProgressClock::reconcile(m_progressClock, record.elapsed, record.isPlaying, wasPlaying,
                                                       anchorOnReport, record.duration, now);
    record.elapsed = PlaybackProgressClock::displayElapsed(m_progressClock, record.isPlaying, record.duration, now);
    // A poll that brings no lyric line must not blank the one already shown for the same track.
    if (!trackChanged && !m_nowPlaying.lyricLine.isEmpty() && record.lyricLine.isEmpty())
        record.lyricLine = m_nowPlaying.lyricLine;

    if (!(record == m_nowPlaying)) {
        m_nowPlaying = record;
        Q_EMIT nowPlayingChanged();
    }
    m_isIdle = false;
    Q_EMIT isIdleChanged();
    m_hasLiveSource = true;
    Q_EMIT hasLiveSourceChanged();

    refreshArtworkColor(record);
    // The engine has to learn of a new track before its current line is worked out, and the tick
    // comes last because it depends on whether there are lyrics.
    noteLyricTrack(record);
    m_lyrics->updateCurrentLyricLine();
    updateLyricTick();
}

QString MusicNowPlayingStore::artworkKey(const NowPlayingInfo &info)
{
    // Size and hash stand for the picture, so new artwork under the same title and artist gives a
    // new key, and no artwork counts as size 0. The seed is fixed because the key also goes to the
    // pipeline, which keeps images on disk.
    const QByteArray bytes = info.artworkData.value_or(QByteArray());
    return info.title + QLatin1Char('|') + info.artist + QLatin1Char('|') + QString::number(bytes.size()) +
           QLatin1Char('|') + QString::number(qHash(bytes, 0), 16);
}

void MusicNowPlayingStore::refreshArtworkColor(const NowPlayingInfo &info)
{
    const QString key = artworkKey(info);
    // Every live report passes here, so an unchanged key returns before any decoding.
    if (m_lastArtworkKey == key)
        return;
    m_lastArtworkKey = key;
    // Without artwork the old picture is cleared at once. With new artwork it stays until the
    // decode is done, so the view does not go blank in between.
    if (!info.artworkData) {
        m_artworkColor.reset();
        Q_EMIT artworkColorChanged();
        m_artworkImage.reset();
        Q_EMIT artworkImageChanged();
        return;
    }
    struct Result {
        std::optional<QImage> image;
        std::optional<QColor> color;
    };
    // The pipeline keeps the decoded image in memory and on disk, so a track that comes
    // back is not decoded again.
    ImagePipeline *pipeline = m_options.artworkPipeline ? m_options.artworkPipeline : &TulnArtworkPipeline::pipeline();
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [data = *info.artworkData, key, pipeline] {
            return Result{TulnArtworkPipeline::decodeArtwork(*pipeline, data, key, kArtworkMaxPixel),
                          ArtworkColorExtractor::dominantColor(data, kColorSample)};
        },
        [this, key](Result result) {
            if (m_lastArtworkKey != key)
                return; // a newer artwork has been asked for since
            m_artworkImage = result.image;
            Q_EMIT artworkImageChanged();
            m_artworkColor = result.color;
            Q_EMIT artworkColorChanged();
        });
}

void MusicNowPlayingStore::noteLyricTrack(const NowPlayingInfo &info)
{
    // The engine keeps the key of the track it was last asked about, and clears the old
    // lyrics as soon as it is asked about another.
    if (m_lyrics->lyricsTrackKey() == NowPlayingLyrics::lyricKey(info))
        return;
    Q_EMIT lyricTrackChanged(info);
}

void MusicNowPlayingStore::updateLyricTick()
{
    const bool wanted = m_hasLiveSource && m_lyrics->hasLyrics() && m_lyricTick.interval() > 0;
    // A running timer is left alone, because start() would begin its period again and frequent
    // reports could keep putting the tick off.
    if (wanted && !m_lyricTick.isActive())
        m_lyricTick.start();
    else if (!wanted)
        m_lyricTick.stop();
    // Live, idle and lyric changes all come through here, so the time tick is brought up to date
    // with them.
    scheduleTimeTick();
}

void MusicNowPlayingStore::scheduleTimeTick()
{
    // Paused, the time stands.
    if (!m_hasLiveSource || !m_nowPlaying.isPlaying) {
        m_timeTick.stop();
        return;
    }
    // The time is shown in whole seconds, rounded: it changes as the position
    // passes the next half second. A few milliseconds late, never early.
    const double position = displayElapsed(m_options.clock());
    // At the end of the track the time no longer moves. A duration of 0 counts as unknown and sets
    // no end.
    if (m_nowPlaying.duration > 0 && position >= m_nowPlaying.duration) {
        m_timeTick.stop();
        return;
    }
    // At 12.25 the next change is floor(12.75) + 0.5 = 12.5, a wait of 250 + 5 ms; at 12.75 it is
    // floor(13.25) + 0.5 = 13.5, a wait of 750 + 5 ms. On 12.5 itself the result is 13.5, so the
    // wait does not shrink to nothing.
    const double next = std::floor(position + 0.5) + 0.5;
    m_timeTick.start(int(std::ceil((next - position) * 1000)) + 5);
}

double MusicNowPlayingStore::displayElapsed(const QDateTime &at) const
{
    return PlaybackProgressClock::displayElapsed(m_progressClock, m_nowPlaying.isPlaying, m_nowPlaying.duration, at);
}

void MusicNowPlayingStore::setPublishedElapsed(double seconds)
{
    // Only the published copy moves. m_progressClock is left as it is, so the next report is still
    // reconciled against the running clock.
    m_nowPlaying.elapsed = seconds;
    Q_EMIT nowPlayingChanged();
}

void MusicNowPlayingStore::setPublishedLyricLine(const QString &line)
{
    m_nowPlaying.lyricLine = line;
    Q_EMIT nowPlayingChanged();
}

void MusicNowPlayingStore::confirmLater(int delayMs)
{
    // With the store as context object, Qt drops the call if the store is destroyed before the
    // delay is over.
    QTimer::singleShot(delayMs, this, [this] { refresh(true); });
}

void MusicNowPlayingStore::playPause()
{
    if (m_multiProvider)
        m_multiProvider->control(m_nowPlaying, FallbackMusicProvider::ControlCommand::playPause);
    else
        m_provider->playPause();
    NowPlayingInfo record = m_nowPlaying;
    const bool wasPlaying = record.isPlaying;
    const QDateTime now = m_options.clock();
    // The clock gets the flipped play state, but the anchor flag is false: the published elapsed
    // moves only when the shown second turns, so it can lag the clock and is no fresh position.
    m_progressClock = PlaybackProgressClock::reconcile(m_progressClock, record.elapsed, !wasPlaying, wasPlaying, false,
                                                       record.duration, now);
    record.elapsed = displayElapsed(now);
    record.isPlaying = !wasPlaying;
    // Shown at once, so the button and the views switch before the player confirms.
    m_nowPlaying = record;
    Q_EMIT nowPlayingChanged();
    // Reads the play state from m_nowPlaying, so it has to follow the assignment: a pause stops
    // the tick, a resume arms it.
    scheduleTimeTick();
    confirmLater(m_options.playPauseConfirmMs);
}

void MusicNowPlayingStore::nextTrack()
{
    if (m_multiProvider)
        m_multiProvider->control(m_nowPlaying, FallbackMusicProvider::ControlCommand::next);
    else
        m_provider->nextTrack();
    // Nothing is shown ahead of time here, unlike in playPause, because the coming track is known
    // only once the player reports it.
    confirmLater(m_options.skipConfirmMs);
}

void MusicNowPlayingStore::previousTrack()
{
    if (m_multiProvider)
        m_multiProvider->control(m_nowPlaying, FallbackMusicProvider::ControlCommand::previous);
    else
        m_provider->previousTrack();
    confirmLater(m_options.skipConfirmMs);
}

void MusicNowPlayingStore::selectSource(const QString &sourceID)
{
    const auto it = std::find_if(m_sources.cbegin(), m_sources.cend(),
                                 [&](const NowPlayingInfo &info) { return info.sourceID() == sourceID; });
    // An ID that is not in the latest list changes nothing, so a pin refers to a known source when
    // it is set.
    if (it == m_sources.cend())
        return;
    // Copied, because the iterator points into m_sources, and a listener of the signals below
    // could cause that list to be replaced.
    const NowPlayingInfo record = *it;
    m_activeSourceID = sourceID;
    Q_EMIT activeSourceIDChanged();
    TulnLog::music().info(QStringLiteral("Pinned playback source"), {{QStringLiteral("sourceID"), sourceID},
                                                                     {QStringLiteral("app"), record.sourceApp},
                                                                     {QStringLiteral("title"), record.title}});
    // Applies the record from the last poll, so the view switches before the delayed poll brings
    // fresh data.
    applyLiveInfo(record);
    if (m_multiProvider)
        m_multiProvider->raisePlayer(record);
    confirmLater(m_options.selectConfirmMs);
}

QString MusicNowPlayingStore::highlightedSourceID() const
{
    return m_activeSourceID.value_or(m_nowPlaying.sourceID());
}

QString MusicNowPlayingStore::compactTitle(bool showSongTitle) const
{
    return showSongTitle ? m_nowPlaying.title : m_nowPlaying.sourceApp;
}

QString MusicNowPlayingStore::compactTrailingText(bool showLyrics) const
{
    // Falls back step by step: the timed line, the line in the record, the artist, the title. The
    // prefix is tested again because setPublishedLyricLine stores a line without the check made in
    // applyLiveInfo.
    if (showLyrics) {
        if (!currentLyricLine().isEmpty())
            return currentLyricLine();
        if (!m_nowPlaying.lyricLine.isEmpty() && !m_nowPlaying.lyricLine.startsWith(composerPrefix))
            return m_nowPlaying.lyricLine;
    }
    // An empty artist would leave the bare prefix, so the title is used then.
    if (!m_nowPlaying.artist.isEmpty())
        return composerPrefix + m_nowPlaying.artist;
    return m_nowPlaying.title;
}
