#include "Fuzz/FuzzTarget.h"
#include "Services/Weather/WeatherWebFormats.h"

// The geocoder's answer for a city typed in the settings; its first place is
// where the forecast is asked for.
CORVANE_FUZZ_TARGET(weather_geocoding)
{
    const auto answer = WeatherWebFormats::decodeGeocoding(data);
    if (answer && answer->results && !answer->results->isEmpty()) {
        const WeatherWebFormats::Place &place = answer->results->first();
        (void)WeatherWebFormats::forecastUrl({}, place.latitude, place.longitude);
    }
}
