#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One line of the now-playing helper's output, as the application reads it.
// The helper writes {"type":"data","diff":false,"payload":{...}} or "NIL".
struct TrackInfo {
    enum class ShuffleMode { off = 0, songs = 1, albums = 2 };
    enum class RepeatMode { off = 0, one = 1, all = 2 };

    struct Payload {
        std::optional<QString> title;
        std::optional<QString> artist;
        std::optional<QString> album;
        std::optional<bool> isPlaying;
        std::optional<double> durationMicros;
        std::optional<double> elapsedTimeMicros;
        std::optional<QString> applicationName;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> artworkDataBase64;
        std::optional<QString> artworkMimeType;
        std::optional<double> timestampEpochMicros;
        std::optional<qint32> PID;
        std::optional<ShuffleMode> shuffleMode;
        std::optional<RepeatMode> repeatMode;
        std::optional<double> playbackRate;
        // The player's own lyric text. An optional key that readers which do not know
        // it skip, so older readers still read the record.
        std::optional<QString> lyrics;

        [[nodiscard]] QString uniqueIdentifier() const;
        [[nodiscard]] std::optional<double> currentElapsedTime(const QDateTime &now) const;
        bool operator==(const Payload &) const = default;
    };

    Payload payload;

    // Decodes one line (without its line feed). Wrong JSON types of the plain
    // fields fail the record; PID, the modes and isPlaying degrade to absent.
    static std::optional<TrackInfo> decode(const QByteArray &line);
    // Compact JSON of the whole record, wrapped as the helper writes it.
    [[nodiscard]] QByteArray encode() const;

    bool operator==(const TrackInfo &) const = default;
};
