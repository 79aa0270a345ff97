/*
 * Checks how a Chinese weather description and a wind speed are turned into one of four atmosphere
 * kinds, and that the kinds keep their raw texts, order and ordinals. The ordinals go to a shader,
 * so reordering the kinds would change what it draws.
 */
#include "Models/WeatherAtmosphereKind.h"

#include <gtest/gtest.h>

namespace {

// Precipitation outranks the wind speed, which outranks a clear sky; ice is
// tested before thunder and hail; anything unknown reads as wind.
TEST(WeatherAtmosphereKind, ResolvesConditionAndWind)
{
    using K = WeatherAtmosphereKind;
    // Wind takes over a clear sky at 28 km/h; 27 is still sun. Rain stays rain even at 60. "冰雹"
    // and "雷暴冰雹" contain the ice character and give snow, while "雹" alone gives rain.
    const struct {
        const char16_t *condition;
        int windKmh;
        K expected;
    } cases[] = {
        {u"", 0, K::wind},        {u"晴", 27, K::sun},    {u"晴", 28, K::wind},      {u"雨夹雪", 0, K::snow},
        {u"雷阵雨", 60, K::rain}, {u"冰雹", 0, K::snow},  {u"雷暴冰雹", 0, K::snow}, {u"雹", 0, K::rain},
        {u"少云", 0, K::sun},     {u"多云", 0, K::wind},  {u"台风", 0, K::wind},     {u"阴", 5, K::wind},
        {u"冻雨", 40, K::rain},   {u"Clear", 0, K::wind},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeatherAtmosphere::resolved(QStringView(c.condition), c.windKmh), c.expected)
            << QString::fromUtf16(c.condition).toStdString() << " at " << c.windKmh << " km/h";
}

TEST(WeatherAtmosphereKind, RawValuesAreExactAndOrdered)
{
    EXPECT_EQ(fromRawValue<WeatherAtmosphereKind>(u"snow"), WeatherAtmosphereKind::snow);
    EXPECT_EQ(fromRawValue<WeatherAtmosphereKind>(u"Sun"), std::nullopt);
    EXPECT_EQ(fromRawValue<WeatherAtmosphereKind>(u""), std::nullopt);
    const QList<WeatherAtmosphereKind> order{WeatherAtmosphereKind::sun, WeatherAtmosphereKind::wind,
                                             WeatherAtmosphereKind::rain, WeatherAtmosphereKind::snow};
    EXPECT_EQ(allCases<WeatherAtmosphereKind>(), order);
    // Each ordinal must equal the kind's position in the list, from 0 for sun to 3 for snow.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(WeatherAtmosphere::ordinal(order[i]), i) << "the shader reads the ordinal";
    EXPECT_EQ(WeatherAtmosphere::fps(WeatherAtmosphereQuality::island), 14);
    EXPECT_EQ(WeatherAtmosphere::shaderValue(WeatherAtmosphereQuality::island), 0.0F);
}

} // namespace
