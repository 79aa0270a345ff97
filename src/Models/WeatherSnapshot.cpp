#include "Models/WeatherSnapshot.h"

#include "Models/StoredJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

std::optional<qint64> integer(const QJsonObject &o, QLatin1StringView key)
{
    return StoredJson::integerFromJson(o.value(key));
}

} // namespace

QByteArray WeatherSnapshot::toJson() const
{
    QJsonObject o{
        {QLatin1String("city"), city},
        {QLatin1String("condition"), condition},
        {QLatin1String("symbolName"), symbolName},
        {QLatin1String("temperature"), temperature},
        {QLatin1String("feelsLike"), feelsLike},
        {QLatin1String("humidity"), humidity},
        {QLatin1String("windKmh"), windKmh},
        {QLatin1String("todayLow"), todayLow},
        {QLatin1String("todayHigh"), todayHigh},
        {QLatin1String("tomorrowLow"), tomorrowLow},
        {QLatin1String("tomorrowHigh"), tomorrowHigh},
        {QLatin1String("tomorrowCondition"), tomorrowCondition},
        {QLatin1String("fetchedAt"), StoredJson::dateToJson(fetchedAt)},
    };
    if (precipitationProbability)
        o.insert(QLatin1String("precipitationProbability"), *precipitationProbability);
    if (windDirection)
        o.insert(QLatin1String("windDirection"), *windDirection);
    if (nextHourPrecipitationProbability)
        o.insert(QLatin1String("nextHourPrecipitationProbability"), *nextHourPrecipitationProbability);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<WeatherSnapshot> WeatherSnapshot::fromJson(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    WeatherSnapshot s;
    const auto text = [&o](QLatin1StringView key, QString &out) {
        const QJsonValue v = o.value(key);
        out = v.toString();
        return v.isString();
    };
    const auto whole = [&o](QLatin1StringView key, qint64 &out) {
        const auto v = integer(o, key);
        out = v.value_or(0);
        return v.has_value();
    };
    const QJsonValue fetched = o.value(QLatin1String("fetchedAt"));
    if (!text(QLatin1String("city"), s.city) || !text(QLatin1String("condition"), s.condition) ||
        !text(QLatin1String("symbolName"), s.symbolName) ||
        !text(QLatin1String("tomorrowCondition"), s.tomorrowCondition) ||
        !whole(QLatin1String("temperature"), s.temperature) || !whole(QLatin1String("feelsLike"), s.feelsLike) ||
        !whole(QLatin1String("humidity"), s.humidity) || !whole(QLatin1String("windKmh"), s.windKmh) ||
        !whole(QLatin1String("todayLow"), s.todayLow) || !whole(QLatin1String("todayHigh"), s.todayHigh) ||
        !whole(QLatin1String("tomorrowLow"), s.tomorrowLow) || !whole(QLatin1String("tomorrowHigh"), s.tomorrowHigh) ||
        !fetched.isDouble())
        return std::nullopt;
    s.fetchedAt = StoredJson::dateFromJson(fetched.toDouble());
    for (const auto &[key, field] :
         {std::pair{QLatin1String("precipitationProbability"), &s.precipitationProbability},
          std::pair{QLatin1String("windDirection"), &s.windDirection},
          std::pair{QLatin1String("nextHourPrecipitationProbability"), &s.nextHourPrecipitationProbability}}) {
        if (!o.contains(key))
            continue;
        *field = integer(o, key);
        if (!*field)
            return std::nullopt;
    }
    return s;
}
