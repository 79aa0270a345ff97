#include "Services/Music/TrackInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Absent and null give no value; another JSON type fails the record.
template <typename T> bool readStrict(const QJsonObject &object, const char *key, std::optional<T> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.isString())
            return false;
        out = value.toString();
    } else {
        if (!value.isDouble())
            return false;
        out = value.toDouble();
    }
    return true;
}

std::optional<qint32> readPID(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number) && number >= std::numeric_limits<qint32>::min() &&
            number <= std::numeric_limits<qint32>::max())
            return qint32(number);
        return std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString();
        static const auto isDigits = [](QStringView s) {
            if (s.isEmpty())
                return false;
            for (QChar c : s)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return false;
            return true;
        };
        QStringView digits(text);
        if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            digits = digits.mid(1);
        if (!isDigits(digits))
            return std::nullopt;
        bool ok = false;
        const int parsed = text.toInt(&ok, 10);
        return ok ? std::optional<qint32>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

template <typename Mode> std::optional<Mode> readMode(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number == 0 || number == 1 || number == 2)
        return Mode(int(number));
    return std::nullopt;
}

std::optional<bool> readIsPlaying(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number != std::floor(number))
            return std::nullopt;
        return number == 1;
    }
    return std::nullopt;
}

} // namespace

QString TrackInfo::Payload::uniqueIdentifier() const
{
    return title.value_or(QString()) + QLatin1Char('-') + artist.value_or(QString()) + QLatin1Char('-') +
           album.value_or(QString());
}

std::optional<double> TrackInfo::Payload::currentElapsedTime(const QDateTime &now) const
{
    if (!elapsedTimeMicros || !timestampEpochMicros)
        return std::nullopt;
    const double elapsed = *elapsedTimeMicros / 1e6;
    if (isPlaying != true)
        return elapsed;
    const double nowSeconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    return elapsed + (nowSeconds - *timestampEpochMicros / 1e6) * playbackRate.value_or(0);
}

std::optional<TrackInfo> TrackInfo::decode(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue payloadValue = document.object().value(QLatin1String("payload"));
    if (!payloadValue.isObject())
        return std::nullopt;
    const QJsonObject object = payloadValue.toObject();

    TrackInfo info;
    Payload &p = info.payload;
    const bool ok = readStrict(object, "title", p.title) && readStrict(object, "artist", p.artist) &&
                    readStrict(object, "album", p.album) && readStrict(object, "durationMicros", p.durationMicros) &&
                    readStrict(object, "elapsedTimeMicros", p.elapsedTimeMicros) &&
                    readStrict(object, "applicationName", p.applicationName) &&
                    readStrict(object, "bundleIdentifier", p.bundleIdentifier) &&
                    readStrict(object, "artworkDataBase64", p.artworkDataBase64) &&
                    readStrict(object, "artworkMimeType", p.artworkMimeType) &&
                    readStrict(object, "timestampEpochMicros", p.timestampEpochMicros) &&
                    readStrict(object, "playbackRate", p.playbackRate);
    if (!ok)
        return std::nullopt;
    p.PID = readPID(object.value(QLatin1String("PID")));
    p.shuffleMode = readMode<ShuffleMode>(object.value(QLatin1String("shuffleMode")));
    p.repeatMode = readMode<RepeatMode>(object.value(QLatin1String("repeatMode")));
    p.isPlaying = readIsPlaying(object.value(QLatin1String("isPlaying")));
    // Extra text: a value of another type costs the lyrics, not the record.
    if (const QJsonValue lyrics = object.value(QLatin1String("lyrics")); lyrics.isString())
        p.lyrics = lyrics.toString();
    return info;
}

QByteArray TrackInfo::encode() const
{
    // Every key of the record is written, null where there is no value; only the
    // application's keys (left out while it is not identified) and the lyrics
    // (which older readers do not know) are written only when present.
    QJsonObject object;
    auto put = [&](const char *key, const auto &value) {
        object.insert(QLatin1String(key), value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
    };
    auto putIfPresent = [&](const char *key, const auto &value) {
        if (value)
            object.insert(QLatin1String(key), QJsonValue(*value));
    };
    auto putMode = [&](const char *key, const auto &mode) {
        object.insert(QLatin1String(key), mode ? QJsonValue(int(*mode)) : QJsonValue(QJsonValue::Null));
    };
    const Payload &p = payload;
    put("title", p.title);
    put("artist", p.artist);
    put("album", p.album);
    put("isPlaying", p.isPlaying);
    put("durationMicros", p.durationMicros);
    put("elapsedTimeMicros", p.elapsedTimeMicros);
    putIfPresent("applicationName", p.applicationName);
    putIfPresent("bundleIdentifier", p.bundleIdentifier);
    put("artworkDataBase64", p.artworkDataBase64);
    put("artworkMimeType", p.artworkMimeType);
    put("timestampEpochMicros", p.timestampEpochMicros);
    if (p.PID)
        object.insert(QLatin1String("PID"), QString::number(*p.PID));
    putMode("shuffleMode", p.shuffleMode);
    putMode("repeatMode", p.repeatMode);
    put("playbackRate", p.playbackRate);
    putIfPresent("lyrics", p.lyrics);
    QJsonObject root;
    root.insert(QLatin1String("type"), QLatin1String("data"));
    root.insert(QLatin1String("diff"), false);
    root.insert(QLatin1String("payload"), object);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
