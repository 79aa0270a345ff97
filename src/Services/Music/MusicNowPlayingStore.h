#pragma once

#include "Models/NowPlayingInfo.h"
#include "Services/Lyrics/NowPlayingLyrics.h"
#include "Services/Music/MusicPlaybackProvider.h"
#include "Services/Music/MusicSourceAccess.h"
#include "Services/Music/PlaybackProgressClock.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class FallbackMusicProvider;
class ImagePipeline;
class MprisChangeWatcher;

struct MusicNowPlayingStoreOptions {
    int pollIntervalMs = 2000;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Delays of the poll that confirms a command.
    int playPauseConfirmMs = 250;
    int skipConfirmMs = 300;
    int selectConfirmMs = 350;
    // Poll at once when the helper reports, and this long after a player on the bus
    // changed (by then the helper has reported too); 0 turns both off.
    int changeDebounceMs = 300;
    // The lyric engine's endpoints and limits; its tick interval is the store's lyric
    // tick (0: no timer), and it reads the store's clock.
    NowPlayingLyricsOptions lyrics;
    // Where artwork is decoded and cached; null: the process-wide artwork pipeline.
    ImagePipeline *artworkPipeline = nullptr;
};

// The one observable object that knows what plays. It polls its provider off
// the GUI thread, chooses the active source, keeps the playback clock and
// publishes the result. Polling starts only once the access rule is installed,
// so players the user turned off are never shown, not even briefly. While it
// follows the bus's player changes, the timer runs only while a player is there:
// a new one announces itself on the bus.
class MusicNowPlayingStore : public QObject, public NowPlayingLyricsHost {
    Q_OBJECT
    Q_PROPERTY(NowPlayingInfo nowPlaying READ nowPlaying NOTIFY nowPlayingChanged)
    Q_PROPERTY(QList<NowPlayingInfo> sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(QString activeSourceID READ activeSourceIDText NOTIFY activeSourceIDChanged)
    Q_PROPERTY(bool hasLiveSource READ hasLiveSource NOTIFY hasLiveSourceChanged)
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY isIdleChanged)
    Q_PROPERTY(QColor artworkColor READ artworkColorValue NOTIFY artworkColorChanged)
    Q_PROPERTY(QImage artworkImage READ artworkImageValue NOTIFY artworkImageChanged)
    Q_PROPERTY(LyricsTrack lyrics READ lyrics NOTIFY lyricsChanged)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY lyricsChanged)
    Q_PROPERTY(QString currentLyricLine READ currentLyricLine NOTIFY currentLyricLineChanged)
    Q_PROPERTY(QString currentLyricTranslation READ currentLyricTranslation NOTIFY currentLyricTranslationChanged)
    Q_PROPERTY(QVariantList nearbyLyricLines READ nearbyLyricLinesVariant NOTIFY nearbyLyricLinesChanged)
    Q_PROPERTY(QString highlightedSourceID READ highlightedSourceID NOTIFY nowPlayingChanged)

public:
    using Clock = std::function<QDateTime()>;
    using AccessRule = std::function<MusicSourceAccess()>;

    using Options = MusicNowPlayingStoreOptions;

    inline static const QString composerPrefix = QStringLiteral("作曲：");
    // For this long after a player's Seeked signal every record re-anchors the
    // clock on its report: the poll the signal causes, and the helper's record
    // that may arrive just after it.
    static constexpr qint64 seekSettleMs = 2000;

    explicit MusicNowPlayingStore(std::shared_ptr<MusicPlaybackProvider> provider, Options options = Options(),
                                  QObject *parent = nullptr);
    ~MusicNowPlayingStore() override;

    // Installs the player-access rule (read afresh at the start of every poll),
    // then starts the poll timer and polls once.
    void installAccessRule(AccessRule rule);
    [[nodiscard]] bool hasAccessRule() const { return bool(m_accessRule); }

    void startPolling(int intervalMs);
    [[nodiscard]] bool isPolling() const { return m_timer.isActive(); }
    // Polls whenever a player changes. The default chain does this from the start;
    // like the timer, it polls only once the access rule is installed.
    void registerMediaRemoteNotifications();
    // One poll; a poll already under way makes an asynchronous request a no-op.
    void refresh(bool async = true);
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }

    void playPause();
    void nextTrack();
    void previousTrack();
    void selectSource(const QString &sourceID);

    [[nodiscard]] QString compactTitle(bool showSongTitle) const;
    [[nodiscard]] QString compactTrailingText(bool showLyrics) const;
    [[nodiscard]] QString highlightedSourceID() const;
    // The playback position now, by the playback clock: for lyric timing and the visualizer.
    [[nodiscard]] double displayElapsed(const QDateTime &at) const override;
    // What the lyric timing writes back: each setter reassigns the record with one field changed.
    [[nodiscard]] double publishedElapsed() const override { return m_nowPlaying.elapsed; }
    void setPublishedElapsed(double seconds) override;
    [[nodiscard]] QString publishedLyricLine() const override { return m_nowPlaying.lyricLine; }
    void setPublishedLyricLine(const QString &line) override;

    [[nodiscard]] const NowPlayingInfo &nowPlaying() const { return m_nowPlaying; }
    [[nodiscard]] const QList<NowPlayingInfo> &sources() const { return m_sources; }
    [[nodiscard]] const std::optional<QString> &activeSourceID() const { return m_activeSourceID; }
    [[nodiscard]] bool hasLiveSource() const { return m_hasLiveSource; }
    [[nodiscard]] bool isIdle() const override { return m_isIdle; }
    [[nodiscard]] const std::optional<QColor> &artworkColor() const { return m_artworkColor; }
    [[nodiscard]] const std::optional<QImage> &artworkImage() const { return m_artworkImage; }
    // The lyrics of the active track and the line, translation and rows at the current position.
    [[nodiscard]] const LyricsTrack &lyrics() const { return m_lyrics->lyrics(); }
    [[nodiscard]] bool hasLyrics() const { return m_lyrics->hasLyrics(); }
    [[nodiscard]] const QString &currentLyricLine() const { return m_lyrics->currentLyricLine(); }
    [[nodiscard]] const QString &currentLyricTranslation() const { return m_lyrics->currentLyricTranslation(); }
    [[nodiscard]] const QList<NearbyLyricRow> &nearbyLyricLines() const { return m_lyrics->nearbyLyricLines(); }
    [[nodiscard]] QVariantList nearbyLyricLinesVariant() const { return m_lyrics->nearbyLyricLinesVariant(); }
    [[nodiscard]] const std::optional<QString> &lyricsTrackKey() const { return m_lyrics->lyricsTrackKey(); }
    [[nodiscard]] bool isLyricTickRunning() const { return m_lyricTick.isActive(); }
    // While a track plays without lyrics: wakes when the shown whole second changes.
    [[nodiscard]] bool isTimeTickRunning() const { return m_timeTick.isActive(); }
    [[nodiscard]] const PlaybackProgressClock::State &progressClock() const { return m_progressClock; }

    // "title|artist|bytes|hash": the hash tells same-sized images apart.
    static QString artworkKey(const NowPlayingInfo &info);

Q_SIGNALS:
    void nowPlayingChanged();
    void sourcesChanged();
    void activeSourceIDChanged();
    void hasLiveSourceChanged();
    void isIdleChanged();
    void artworkColorChanged();
    void artworkImageChanged();
    void lyricsChanged();
    void currentLyricLineChanged();
    void currentLyricTranslationChanged();
    void nearbyLyricLinesChanged();
    // The lyric lookup's trigger: another player, or another title, artist or album
    // (ignoring case). Carries the applied record.
    void lyricTrackChanged(const NowPlayingInfo &record);

private:
    static QList<NowPlayingInfo> fetchSources(MusicPlaybackProvider &provider, FallbackMusicProvider *chain,
                                              const MusicSourceAccess &access);
    [[nodiscard]] MusicSourceAccess currentAccess() const;
    void applySources(const QList<NowPlayingInfo> &list);
    void applyIdle();
    void applyLiveInfo(const NowPlayingInfo &info);
    [[nodiscard]] bool withinSeekSettling(const QDateTime &now) const;
    void refreshArtworkColor(const NowPlayingInfo &info);
    void noteLyricTrack(const NowPlayingInfo &info);
    void updateLyricTick();
    void scheduleTimeTick();
    void confirmLater(int delayMs);
    [[nodiscard]] QString activeSourceIDText() const { return m_activeSourceID.value_or(QString()); }
    [[nodiscard]] QColor artworkColorValue() const { return m_artworkColor.value_or(QColor()); }
    [[nodiscard]] QImage artworkImageValue() const { return m_artworkImage.value_or(QImage()); }

    std::shared_ptr<MusicPlaybackProvider> m_provider;
    FallbackMusicProvider *m_multiProvider = nullptr;
    Options m_options;
    AccessRule m_accessRule;
    QTimer m_timer;
    MprisChangeWatcher *m_watcher = nullptr;

    NowPlayingInfo m_nowPlaying = NowPlayingInfo::demo();
    QList<NowPlayingInfo> m_sources;
    std::optional<QString> m_activeSourceID;
    bool m_hasLiveSource = false;
    bool m_isIdle = true;
    std::optional<QColor> m_artworkColor;
    std::optional<QImage> m_artworkImage;
    std::optional<QString> m_lastArtworkKey;
    PlaybackProgressClock::State m_progressClock;
    std::optional<QDateTime> m_seekedAt; // the last Seeked signal, by the store's clock
    bool m_isRefreshing = false;
    QTimer m_lyricTick;
    QTimer m_timeTick;
    // Last, so it goes first: it reads the store as its host.
    std::unique_ptr<NowPlayingLyrics> m_lyrics;
};
