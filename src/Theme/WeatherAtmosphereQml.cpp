/*
 * Passes weather kinds and qualities to QML as plain numbers, and turns the numbers that come back
 * into enumerators before the model is asked.
 */
#include "Theme/WeatherAtmosphereQml.h"

QVariantList WeatherAtmosphereSingleton::allCases() const
{
    QVariantList out;
    // The leading :: picks the free template, which the method of the same name would otherwise
    // hide.
    for (WeatherAtmosphereKind kind : ::allCases<WeatherAtmosphereKind>())
        out.append(int(kind));
    return out;
}

WeatherAtmosphereKind WeatherAtmosphereSingleton::kindOf(int value)
{
    for (WeatherAtmosphereKind kind : ::allCases<WeatherAtmosphereKind>())
        if (int(kind) == value)
            return kind;
    return WeatherAtmosphereKind::sun;
}

WeatherAtmosphereQuality WeatherAtmosphereSingleton::qualityOf(int value)
{
    // A number other than island's, even an unknown one, gives preview.
    return value == int(WeatherAtmosphereQuality::island) ? WeatherAtmosphereQuality::island
                                                          : WeatherAtmosphereQuality::preview;
}

QColor WeatherAtmosphereSingleton::accent(int kind) const
{
    const AtmosphereRgb c = WeatherAtmosphere::accent(kindOf(kind));
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}
