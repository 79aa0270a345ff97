#pragma once

#include "Models/LyricsTrack.h"
#include "Models/NearbyLyricRow.h"
#include "Services/Lyrics/LyricsLookupRunner.h"
#include "Services/Lyrics/LyricsRequest.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

// What the lyric timing needs of the now-playing store: whether anything plays,
// the extrapolated playback position, and the published record's position and
// lyric line (each setter reassigns the record with that one field changed).
class NowPlayingLyricsHost {
public:
    virtual ~NowPlayingLyricsHost() = default;
    [[nodiscard]] virtual bool isIdle() const = 0;
    [[nodiscard]] virtual double displayElapsed(const QDateTime &at) const = 0;
    [[nodiscard]] virtual double publishedElapsed() const = 0;
    virtual void setPublishedElapsed(double seconds) = 0;
    [[nodiscard]] virtual QString publishedLyricLine() const = 0;
    virtual void setPublishedLyricLine(const QString &line) = 0;
};

struct NowPlayingLyricsOptions {
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    int tickIntervalMs = 250; // 0: no timer (the owner calls tickLyricProgress)
    LyricsEndpoints endpoints;
    LyricsLookupLimits limits;
};

// The lyrics of the active track: looked up when the track changes, then timed by
// a 0.25 s tick against the playback clock. Lives on the GUI thread; only the
// lookup runs elsewhere, and only the newest lookup may publish.
class NowPlayingLyrics : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLyricLine READ currentLyricLine NOTIFY currentLyricLineChanged)
    Q_PROPERTY(QString currentLyricTranslation READ currentLyricTranslation NOTIFY currentLyricTranslationChanged)
    Q_PROPERTY(QVariantList nearbyLyricLines READ nearbyLyricLinesVariant NOTIFY nearbyLyricLinesChanged)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY lyricsChanged)

public:
    using Options = NowPlayingLyricsOptions;

    explicit NowPlayingLyrics(NowPlayingLyricsHost &host, Options options, QObject *parent = nullptr);
    explicit NowPlayingLyrics(NowPlayingLyricsHost &host, QObject *parent = nullptr)
        : NowPlayingLyrics(host, Options(), parent)
    {
    }

    // "<source id>|title|artist|album" with the three track fields lower-cased.
    [[nodiscard]] static QString lyricKey(const QString &sourceID, const QString &title, const QString &artist,
                                          const QString &album);
    [[nodiscard]] static QString lyricKey(const NowPlayingInfo &record);

    // Called with every applied record: starts a lookup when the track is new.
    void fetchLyricsIfNeeded(const NowPlayingInfo &record);
    void fetchLyricsIfNeeded(const QString &sourceID, const LyricsRequest &request);
    void tickLyricProgress();
    void updateCurrentLyricLine();
    // The store turned idle: no lyrics, no key; a running lookup is abandoned.
    void resetForIdle();

    [[nodiscard]] const LyricsTrack &lyrics() const { return m_lyrics; }
    [[nodiscard]] bool hasLyrics() const { return !m_lyrics.isEmpty(); }
    [[nodiscard]] const QString &currentLyricLine() const { return m_currentLyricLine; }
    [[nodiscard]] const QString &currentLyricTranslation() const { return m_currentLyricTranslation; }
    [[nodiscard]] const QList<NearbyLyricRow> &nearbyLyricLines() const { return m_nearbyLyricLines; }
    [[nodiscard]] QVariantList nearbyLyricLinesVariant() const;
    [[nodiscard]] const std::optional<QString> &lyricsTrackKey() const { return m_lyricsTrackKey; }
    [[nodiscard]] int lyricsGeneration() const { return m_lyricsGeneration; }

Q_SIGNALS:
    void lyricsChanged();
    void currentLyricLineChanged();
    void currentLyricTranslationChanged();
    void nearbyLyricLinesChanged();

private:
    void setLyrics(const LyricsTrack &track);
    void publishLine(const QString &text, const QString &translation, const QList<NearbyLyricRow> &rows);

    NowPlayingLyricsHost &m_host;
    std::function<QDateTime()> m_clock;
    LyricsLookupRunner m_runner;
    QTimer m_tick;

    LyricsTrack m_lyrics;
    QString m_currentLyricLine;
    QString m_currentLyricTranslation;
    QList<NearbyLyricRow> m_nearbyLyricLines;
    std::optional<QString> m_lyricsTrackKey;
    int m_lyricsGeneration = 0;
};
