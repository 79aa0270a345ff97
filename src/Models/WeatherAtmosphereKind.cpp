#include "Models/WeatherAtmosphereKind.h"

#include <initializer_list>

namespace WeatherAtmosphere {

namespace {
bool containsAny(QStringView text, std::initializer_list<const char16_t *> needles)
{
    for (const char16_t *needle : needles)
        if (text.contains(QStringView(needle)))
            return true;
    return false;
}
} // namespace

WeatherAtmosphereKind resolved(QStringView condition, int windKmh)
{
    // "雷暴冰雹" is snow: ice is tested before thunder and hail.
    if (containsAny(condition, {u"雪", u"霰", u"冰"}))
        return WeatherAtmosphereKind::snow;
    if (containsAny(condition, {u"雨", u"雷", u"雹"}))
        return WeatherAtmosphereKind::rain;
    if (windKmh > 27)
        return WeatherAtmosphereKind::wind;
    if (containsAny(condition, {u"风", u"台风"}))
        return WeatherAtmosphereKind::wind;
    if (containsAny(condition, {u"晴", u"少云"}))
        return WeatherAtmosphereKind::sun;
    return WeatherAtmosphereKind::wind;
}

} // namespace WeatherAtmosphere
