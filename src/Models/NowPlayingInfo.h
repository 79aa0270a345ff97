#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// What one music player is playing. A plain value: copied freely, compared
// field by field.
struct NowPlayingInfo {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString album MEMBER album)
    Q_PROPERTY(QString lyricLine MEMBER lyricLine)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double elapsed MEMBER elapsed)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(QString sourceApp MEMBER sourceApp)
    Q_PROPERTY(QString transportTarget MEMBER transportTarget)
    Q_PROPERTY(QString sourceID READ sourceID)
    Q_PROPERTY(double progress READ progress)
    Q_PROPERTY(QString elapsedLabel READ elapsedLabel)
    Q_PROPERTY(QString durationLabel READ durationLabel)

public:
    QString title;
    QString artist;
    QString album;
    QString lyricLine;
    double duration = 0; // seconds; 0 or less = unknown
    double elapsed = 0;  // seconds
    bool isPlaying = false;
    QString sourceApp;
    std::optional<QString> sourceBundlePath;
    std::optional<QString> sourceBundleID;
    QString transportTarget; // "music", "spotify" or "mediaremote"
    std::optional<QByteArray> artworkData;
    // Lyrics the player publishes with the track (MPRIS xesam:asText), when it gives any.
    std::optional<QString> playerLyrics;

    // The player's identity throughout the music code: bundle id, else the route.
    [[nodiscard]] QString sourceID() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString elapsedLabel() const { return formatTime(elapsed); }
    [[nodiscard]] QString durationLabel() const { return formatTime(duration); }

    // "m:ss" of the seconds rounded half away from zero; negatives show 0:00.
    static QString formatTime(double seconds);
    // Players report positions and lengths as they like: a value that is not a
    // number, infinite or beyond any real track (a player's microseconds taken for
    // seconds) counts as 0, before anything is divided or turned into an integer.
    static constexpr double maxPlausibleSeconds = 1e7;
    static double sanitizedSeconds(double seconds);
    static const NowPlayingInfo &demo();

    // NaN durations/positions compare unequal, as doubles do.
    bool operator==(const NowPlayingInfo &) const = default;
};

Q_DECLARE_METATYPE(NowPlayingInfo)
