#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The four weather web services: their request addresses (hosts injectable, so
// tests point them at a loopback server) and the fields read from their JSON
// answers. A required key that is missing, null or of another type makes the
// whole answer unreadable (none); optional keys read as none.
namespace WeatherWebFormats {

struct Endpoints {
    QUrl geocoding = QUrl(QStringLiteral("https://geocoding-api.open-meteo.com"));
    QUrl forecast = QUrl(QStringLiteral("https://api.open-meteo.com"));
    QUrl ipGeo = QUrl(QStringLiteral("https://ipapi.co"));
    QUrl ipWhois = QUrl(QStringLiteral("https://ipwho.is"));

    // The hosts above, or all four at the one server that CORVANE_WEATHER_URL in
    // the environment names (https, or http on this machine: how the process
    // tests serve the weather).
    [[nodiscard]] static Endpoints standard();
};

struct Place {
    QString name;
    double latitude = 0;
    double longitude = 0;
};
struct Geocoding {
    std::optional<QList<Place>> results;
};

struct Forecast {
    struct Current {
        double temperature2m = 0;
        qint64 relativeHumidity2m = 0;
        double apparentTemperature = 0;
        qint64 weatherCode = 0;
        double windSpeed10m = 0;
        // Optional: degrees the wind comes from (0 north, 90 east).
        std::optional<double> windDirection10m;
        // Local time at the place, "yyyy-MM-ddTHH:mm"; empty when the answer has none.
        QString time;
    } current;
    struct Daily {
        QStringList time;
        QList<qint64> weatherCode;
        QList<double> temperature2mMax;
        QList<double> temperature2mMin;
        // Optional list; a null element is a day without a figure.
        QList<std::optional<qint64>> precipitationProbabilityMax;
    } daily;
    // Optional lists; the chance at each time is for the hour that ends then.
    struct Hourly {
        QStringList time;
        QList<std::optional<qint64>> precipitationProbability;
    } hourly;
};

struct IPGeo {
    std::optional<QString> city;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

struct IPWhois {
    std::optional<bool> success;
    std::optional<QString> city;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

[[nodiscard]] QUrl geocodingUrl(const Endpoints &endpoints, const QString &city);
[[nodiscard]] QUrl forecastUrl(const Endpoints &endpoints, double latitude, double longitude);
[[nodiscard]] QUrl ipGeoUrl(const Endpoints &endpoints);
[[nodiscard]] QUrl ipWhoisUrl(const Endpoints &endpoints);
// The shortest decimal text that reads back as the same double, written with a
// point and never an exponent (0.0001, not 1e-04); a whole number keeps one zero
// after the point (30.0).
[[nodiscard]] QByteArray coordinateText(double value);

// The chance of precipitation over the hour after the forecast's current time,
// in percent: the larger of the hourly figures whose hour overlaps it. None when
// the answer has no current time or no figure for that hour.
[[nodiscard]] std::optional<qint64> comingHourPrecipitationProbability(const Forecast &forecast);

[[nodiscard]] std::optional<Geocoding> decodeGeocoding(const QByteArray &body);
[[nodiscard]] std::optional<Forecast> decodeForecast(const QByteArray &body);
[[nodiscard]] std::optional<IPGeo> decodeIPGeo(const QByteArray &body);
[[nodiscard]] std::optional<IPWhois> decodeIPWhois(const QByteArray &body);

} // namespace WeatherWebFormats
