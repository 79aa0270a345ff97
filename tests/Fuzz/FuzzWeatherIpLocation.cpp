#include "Fuzz/FuzzTarget.h"
#include "Services/Weather/WeatherWebFormats.h"

// The two IP-location answers (tried in turn when no city is set); the
// coordinates they give go into the forecast request.
CORVANE_FUZZ_TARGET(weather_ip_location)
{
    if (const auto first = WeatherWebFormats::decodeIPGeo(data); first && first->latitude && first->longitude)
        (void)WeatherWebFormats::forecastUrl({}, *first->latitude, *first->longitude);
    if (const auto second = WeatherWebFormats::decodeIPWhois(data); second && second->latitude && second->longitude)
        (void)WeatherWebFormats::forecastUrl({}, *second->latitude, *second->longitude);
}
