/*
 * Looks a forecast's numeric weather code up in one fixed table and hands out either its text or
 * its symbol name. Both public functions go through the same row lookup, so text and symbol for a
 * code cannot come from different rows.
 */
#include "Services/Weather/WeatherCodeMapper.h"

namespace WeatherCodeMapper {

namespace {

struct Row {
    int code;
    const char *condition;
    const char *symbol;
};

constexpr Row kRows[] = {
    {0, "晴", "sun.max.fill"},
    {1, "少云", "sun.min.fill"},
    {2, "多云", "cloud.sun.fill"},
    {3, "阴", "cloud.fill"},
    {45, "雾", "cloud.fog.fill"},
    {48, "雾", "cloud.fog.fill"},
    {51, "毛毛雨", "cloud.drizzle.fill"},
    {53, "毛毛雨", "cloud.drizzle.fill"},
    {55, "毛毛雨", "cloud.drizzle.fill"},
    {56, "冻毛毛雨", "cloud.drizzle.fill"},
    {57, "冻毛毛雨", "cloud.drizzle.fill"},
    {61, "小雨", "cloud.rain.fill"},
    {63, "中雨", "cloud.rain.fill"},
    {65, "大雨", "cloud.rain.fill"},
    {66, "冻雨", "cloud.rain.fill"},
    {67, "冻雨", "cloud.rain.fill"},
    {71, "小雪", "cloud.snow.fill"},
    {73, "中雪", "cloud.snow.fill"},
    {75, "大雪", "cloud.snow.fill"},
    {77, "霰", "cloud.snow.fill"},
    {80, "阵雨", "cloud.heavyrain.fill"},
    {81, "强阵雨", "cloud.heavyrain.fill"},
    {82, "暴雨", "cloud.heavyrain.fill"},
    {85, "阵雪", "cloud.snow.fill"},
    {86, "阵雪", "cloud.snow.fill"},
    {95, "雷暴", "cloud.bolt.rain.fill"},
    {96, "雷暴冰雹", "cloud.bolt.rain.fill"},
    {99, "雷暴冰雹", "cloud.bolt.rain.fill"},
};
// Stands in for codes the table lacks, such as 4; its own -1 is never compared.
constexpr Row kUnknown{-1, "未知", "questionmark.circle"};

// Scans the table in order. The reference stays valid because the rows have static storage, and
// comparing as qint64 keeps an oversized code from being narrowed into a match.
const Row &row(qint64 code)
{
    for (const Row &r : kRows)
        if (r.code == code)
            return r;
    return kUnknown;
}

} // namespace

QString condition(qint64 code)
{
    return QString::fromUtf8(row(code).condition);
}

QString symbol(qint64 code)
{
    return QString::fromUtf8(row(code).symbol);
}

} // namespace WeatherCodeMapper
