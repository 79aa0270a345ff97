#include "Fuzz/FuzzTarget.h"
#include "Services/Weather/WeatherService.h"
#include "Services/Weather/WeatherWebFormats.h"

#include <QTimeZone>

#include <cstdlib>

// The forecast answer, turned into the snapshot that is shown and cached. The
// cached snapshot is what the next start shows: it must read back unchanged.
CORVANE_FUZZ_TARGET(weather_forecast)
{
    const auto forecast = WeatherWebFormats::decodeForecast(data);
    if (!forecast)
        return;
    const QDateTime now(QDate(2026, 7, 20), QTime(8, 30), QTimeZone::utc());
    const WeatherSnapshot snapshot = WeatherService::map(QStringLiteral("杭州"), *forecast, now);
    const auto cached = WeatherSnapshot::fromJson(snapshot.toJson());
    if (!cached || *cached != snapshot)
        abort();
}
