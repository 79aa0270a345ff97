#include "Services/Weather/WeatherWebFormats.h"

#include "Models/StoredJson.h"
#include "Platform/Network/ServerOverride.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace WeatherWebFormats {

namespace {

// Unreserved characters stay, everything else is percent-encoded (UTF-8), except
// the commas that separate the forecast's variable lists.
QByteArray queryValue(const QString &value)
{
    return QUrl::toPercentEncoding(value, QByteArrayLiteral(","));
}

QUrl withPathAndQuery(const QUrl &base, const char *path, const QList<std::pair<const char *, QByteArray>> &items)
{
    QByteArray url = base.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash) + path;
    char separator = '?';
    for (const auto &[key, value] : items) {
        url += separator;
        url += key;
        url += '=';
        url += value;
        separator = '&';
    }
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

std::optional<QJsonObject> object(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    return StoredJson::integerFromJson(v);
}

std::optional<double> number(const QJsonValue &v)
{
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QString> text(const QJsonValue &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

template <typename T, typename F> std::optional<QList<T>> list(const QJsonValue &v, F &&element)
{
    if (!v.isArray())
        return std::nullopt;
    QList<T> out;
    for (const QJsonValue &e : v.toArray()) {
        const auto item = element(e);
        if (!item)
            return std::nullopt;
        out.append(*item);
    }
    return out;
}

} // namespace

Endpoints Endpoints::standard()
{
    Endpoints endpoints;
    if (const std::optional<QUrl> server = serverOverride("CORVANE_WEATHER_URL"))
        endpoints.geocoding = endpoints.forecast = endpoints.ipGeo = endpoints.ipWhois = *server;
    return endpoints;
}

QByteArray coordinateText(double value)
{
    char buffer[512]; // any double fits: the longest, -5e-324, takes 327
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QByteArray out(buffer, ec == std::errc() ? int(end - buffer) : 0);
    if (std::isfinite(value) && !out.contains('.'))
        out += ".0";
    return out;
}

QUrl geocodingUrl(const Endpoints &endpoints, const QString &city)
{
    return withPathAndQuery(endpoints.geocoding, "/v1/search",
                            {{"name", queryValue(city)}, {"count", "1"}, {"language", "zh"}, {"format", "json"}});
}

QUrl forecastUrl(const Endpoints &endpoints, double latitude, double longitude)
{
    return withPathAndQuery(
        endpoints.forecast, "/v1/forecast",
        {{"latitude", queryValue(QString::fromLatin1(coordinateText(latitude)))},
         {"longitude", queryValue(QString::fromLatin1(coordinateText(longitude)))},
         {"current", "temperature_2m,relative_humidity_2m,apparent_temperature,weather_code,wind_speed_10m,"
                     "wind_direction_10m"},
         {"daily", "weather_code,temperature_2m_max,temperature_2m_min,precipitation_probability_max"},
         {"hourly", "precipitation_probability"},
         {"timezone", "auto"},
         {"forecast_days", "3"}});
}

QUrl ipGeoUrl(const Endpoints &endpoints)
{
    return withPathAndQuery(endpoints.ipGeo, "/json/", {});
}

QUrl ipWhoisUrl(const Endpoints &endpoints)
{
    return withPathAndQuery(endpoints.ipWhois, "/", {});
}

std::optional<Geocoding> decodeGeocoding(const QByteArray &body)
{
    const auto root = object(body);
    if (!root)
        return std::nullopt;
    Geocoding answer;
    const QJsonValue results = root->value(QLatin1String("results"));
    if (results.isUndefined() || results.isNull())
        return answer;
    answer.results = list<Place>(results, [](const QJsonValue &e) -> std::optional<Place> {
        const QJsonObject o = e.toObject();
        const auto name = text(o.value(QLatin1String("name")));
        const auto lat = number(o.value(QLatin1String("latitude")));
        const auto lon = number(o.value(QLatin1String("longitude")));
        if (!e.isObject() || !name || !lat || !lon)
            return std::nullopt;
        return Place{*name, *lat, *lon};
    });
    if (!answer.results)
        return std::nullopt;
    return answer;
}

std::optional<Forecast> decodeForecast(const QByteArray &body)
{
    const auto root = object(body);
    if (!root)
        return std::nullopt;
    const QJsonValue currentValue = root->value(QLatin1String("current"));
    const QJsonValue dailyValue = root->value(QLatin1String("daily"));
    if (!currentValue.isObject() || !dailyValue.isObject())
        return std::nullopt;
    const QJsonObject current = currentValue.toObject();
    const QJsonObject daily = dailyValue.toObject();
    const auto temperature = number(current.value(QLatin1String("temperature_2m")));
    const auto humidity = wholeNumber(current.value(QLatin1String("relative_humidity_2m")));
    const auto apparent = number(current.value(QLatin1String("apparent_temperature")));
    const auto code = wholeNumber(current.value(QLatin1String("weather_code")));
    const auto wind = number(current.value(QLatin1String("wind_speed_10m")));
    const auto times = list<QString>(daily.value(QLatin1String("time")), text);
    const auto codes = list<qint64>(daily.value(QLatin1String("weather_code")), wholeNumber);
    const auto maxima = list<double>(daily.value(QLatin1String("temperature_2m_max")), number);
    const auto minima = list<double>(daily.value(QLatin1String("temperature_2m_min")), number);
    if (!temperature || !humidity || !apparent || !code || !wind || !times || !codes || !maxima || !minima)
        return std::nullopt;
    Forecast f;
    f.current = {*temperature, *humidity, *apparent,
                 *code,        *wind,     number(current.value(QLatin1String("wind_direction_10m"))),
                 text(current.value(QLatin1String("time"))).value_or(QString())};
    f.daily.time = *times;
    f.daily.weatherCode = *codes;
    f.daily.temperature2mMax = *maxima;
    f.daily.temperature2mMin = *minima;
    // Optional: an answer without it (or with something else there) still reads.
    const QJsonValue chances = daily.value(QLatin1String("precipitation_probability_max"));
    if (chances.isArray())
        for (const QJsonValue &e : chances.toArray())
            f.daily.precipitationProbabilityMax.append(wholeNumber(e));
    const QJsonObject hourly = root->value(QLatin1String("hourly")).toObject();
    const auto hours = list<QString>(hourly.value(QLatin1String("time")), text);
    const QJsonValue hourlyChances = hourly.value(QLatin1String("precipitation_probability"));
    if (hours && hourlyChances.isArray()) {
        f.hourly.time = *hours;
        for (const QJsonValue &e : hourlyChances.toArray())
            f.hourly.precipitationProbability.append(wholeNumber(e));
    }
    return f;
}

std::optional<qint64> comingHourPrecipitationProbability(const Forecast &forecast)
{
    // Both times are the place's wall clock; read as UTC they compare without
    // any daylight-saving gap of this machine's zone in between.
    const auto instant = [](const QString &localTime) {
        return QDateTime(QDate::fromString(localTime.left(10), Qt::ISODate),
                         QTime::fromString(localTime.mid(11), Qt::ISODate), QTimeZone::utc());
    };
    const QDateTime now = instant(forecast.current.time);
    if (!now.isValid())
        return std::nullopt;
    const auto &hours = forecast.hourly.time;
    const auto &chances = forecast.hourly.precipitationProbability;
    std::optional<qint64> highest;
    for (qsizetype i = 0; i < std::min(hours.size(), chances.size()); ++i) {
        // The figure at T covers the hour before T: it overlaps the coming hour
        // when T lies after now and less than two hours ahead.
        const qint64 ahead = now.secsTo(instant(hours.at(i)));
        if (ahead > 0 && ahead < 2 * 3600 && chances.at(i))
            highest = std::max(highest.value_or(0), *chances.at(i));
    }
    return highest;
}

std::optional<IPGeo> decodeIPGeo(const QByteArray &body)
{
    const auto root = object(body);
    if (!root)
        return std::nullopt;
    return IPGeo{text(root->value(QLatin1String("city"))), number(root->value(QLatin1String("latitude"))),
                 number(root->value(QLatin1String("longitude")))};
}

std::optional<IPWhois> decodeIPWhois(const QByteArray &body)
{
    const auto root = object(body);
    if (!root)
        return std::nullopt;
    const QJsonValue success = root->value(QLatin1String("success"));
    return IPWhois{success.isBool() ? std::optional<bool>(success.toBool()) : std::nullopt,
                   text(root->value(QLatin1String("city"))), number(root->value(QLatin1String("latitude"))),
                   number(root->value(QLatin1String("longitude")))};
}

} // namespace WeatherWebFormats
