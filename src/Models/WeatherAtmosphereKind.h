#pragma once

#include "Models/EnumTable.h"

#include <QString>
#include <QStringView>

#include <array>

// The mood painted behind a weather card. The order is the ordinal the shader reads.
enum class WeatherAtmosphereKind { sun, wind, rain, snow };

// How smooth an animated backdrop runs: full rate in previews, half on the island.
enum class WeatherAtmosphereQuality { preview, island };

// An opaque sRGB colour as three components from 0 to 1 (the model floor has no QColor).
struct AtmosphereRgb {
    double red;
    double green;
    double blue;
};

struct WeatherAtmosphereKindRow {
    WeatherAtmosphereKind value;
    const char *raw;
    const char *title;
    const char *subtitle;
    const char *symbolName;
    int sampleTemp; // °C, a fixed showcase figure
    AtmosphereRgb accent;
};

inline constexpr std::array<WeatherAtmosphereKindRow, 4> kWeatherAtmosphereKindRows{{
    {WeatherAtmosphereKind::sun, "sun", "晴", "日光铺开", "sun.max.fill", 28, {1.00, 0.72, 0.28}},
    {WeatherAtmosphereKind::wind, "wind", "风", "云影掠过", "wind", 18, {0.45, 0.78, 0.82}},
    {WeatherAtmosphereKind::rain, "rain", "雨", "雨丝垂落", "cloud.rain.fill", 14, {0.42, 0.62, 0.95}},
    {WeatherAtmosphereKind::snow, "snow", "雪", "细雪纷扬", "cloud.snow.fill", -3, {0.78, 0.86, 0.98}},
}};

template <> struct EnumTraits<WeatherAtmosphereKind> {
    static constexpr const auto &rows = kWeatherAtmosphereKindRows;
};

struct WeatherAtmosphereQualityRow {
    WeatherAtmosphereQuality value;
    const char *raw;
    int fps;
    float shaderValue;
};

inline constexpr std::array<WeatherAtmosphereQualityRow, 2> kWeatherAtmosphereQualityRows{{
    {WeatherAtmosphereQuality::preview, "preview", 28, 1.0F},
    {WeatherAtmosphereQuality::island, "island", 14, 0.0F},
}};

template <> struct EnumTraits<WeatherAtmosphereQuality> {
    static constexpr const auto &rows = kWeatherAtmosphereQualityRows;
};

namespace WeatherAtmosphere {

[[nodiscard]] inline QString title(WeatherAtmosphereKind kind)
{
    return QString::fromUtf8(enumRow(kind).title);
}
[[nodiscard]] inline QString subtitle(WeatherAtmosphereKind kind)
{
    return QString::fromUtf8(enumRow(kind).subtitle);
}
[[nodiscard]] inline QString symbolName(WeatherAtmosphereKind kind)
{
    return QString::fromUtf8(enumRow(kind).symbolName);
}
[[nodiscard]] inline int sampleTemp(WeatherAtmosphereKind kind)
{
    return enumRow(kind).sampleTemp;
}
[[nodiscard]] inline AtmosphereRgb accent(WeatherAtmosphereKind kind)
{
    return enumRow(kind).accent;
}
[[nodiscard]] inline int ordinal(WeatherAtmosphereKind kind)
{
    return int(kind);
}
[[nodiscard]] inline int fps(WeatherAtmosphereQuality quality)
{
    return enumRow(quality).fps;
}
[[nodiscard]] inline float shaderValue(WeatherAtmosphereQuality quality)
{
    return enumRow(quality).shaderValue;
}

// The mood of a condition text (as the weather code mapping writes it) and a
// wind speed in km/h: precipitation first, then a strong wind, then a clear sky;
// anything else reads as wind.
[[nodiscard]] WeatherAtmosphereKind resolved(QStringView condition, int windKmh);

} // namespace WeatherAtmosphere
