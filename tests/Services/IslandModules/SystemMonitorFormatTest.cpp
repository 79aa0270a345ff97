/*
 * Runs tables of inputs and expected texts or colours through the system monitor's formatters. The
 * tables gather round the points where a unit, a rounding or a colour changes, and add negative
 * and non-finite figures. The fixture holds a decimal-comma locale during each test, so a
 * formatter that followed the locale would fail.
 */
#include "Services/IslandModules/SystemMonitorFormat.h"

#include "support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each text under the user's locale with a decimal comma: the card must still
// read "1.0 MB/s", never "1,0 MB/s".
class SystemMonitorFormatTest : public ::testing::Test {
protected:
    DecimalCommaLocale comma;
};

TEST_F(SystemMonitorFormatTest, Throughput)
{
    // Rates are in KB/s and the unit follows the rounded value: 1023.49 stays 1023 KB/s, while
    // 1023.5 rounds to 1024 and becomes 1.0 MB/s.
    const struct {
        double rate;
        const char *text;
    } cases[] = {
        {0, "0 KB/s"},      {1023.4, "1023 KB/s"}, {1023.49, "1023 KB/s"}, {1023.5, "1.0 MB/s"},
        {1536, "1.5 MB/s"}, {2048, "2.0 MB/s"},    {-3, "0 KB/s"},         {nan, "0 KB/s"},
        {0.5, "1 KB/s"},    {2.5, "3 KB/s"},       {10240, "10.0 MB/s"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThroughputFormatter::format(c.rate), QString::fromUtf8(c.text)) << c.rate;
}

TEST_F(SystemMonitorFormatTest, Uptime)
{
    // Seconds are rounded before they are split, so 59.5 becomes 60 and shows one minute. From a
    // day on minutes are dropped: 90061 is 86400 + 3600 + 61. Infinity must give a finite text,
    // here just under 1e15 seconds.
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "0分"},        {59, "0分"},      {59.5, "1分"},       {3599, "59分"},
        {3600, "1时0分"},  {3725, "1时2分"}, {86399, "23时59分"}, {86400, "1天0时"},
        {90061, "1天1时"}, {-100, "0分"},    {nan, "0分"},        {inf, "11574074074天1时"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UptimeFormatter::format(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST_F(SystemMonitorFormatTest, Capacity)
{
    // Below 1 GB the figure is multiplied by 1024: 0.999 gives 1022.98, hence 1023M. From 100 up
    // the requested digits are ignored.
    const struct {
        double gigabytes;
        int digits;
        const char *text;
    } cases[] = {
        {0.5, 1, "512M"}, {0.999, 1, "1023M"}, {0, 0, "0M"},      {-2, 1, "0M"},
        {nan, 1, "0M"},   {15.94, 1, "15.9G"}, {16, 0, "16G"},    {99.6, 0, "100G"},
        {100, 1, "100G"}, {250.4, 1, "250G"},  {1.5, 2, "1.50G"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CapacityFormatter::formatGB(c.gigabytes, c.digits), QString::fromUtf8(c.text))
            << c.gigabytes << " with " << c.digits;
    EXPECT_EQ(SystemMonitorFormat::memoryText(15.94, 16), QStringLiteral("15.9G/16G"));
    EXPECT_EQ(SystemMonitorFormat::diskFreeText(250.4), QStringLiteral("剩250G"));
}

// A ring never leaves 0..100, and a figure that is not a number reads as an
// empty ring with "0%" rather than "nan%" or a full circle.
TEST_F(SystemMonitorFormatTest, RingsClampAndRoundHalfAway)
{
    // The ring keeps the fraction and only its text is rounded: 12.5 fills 12.5 but reads 13%.
    const struct {
        double percent;
        double filled;
        const char *text;
    } cases[] = {
        {130, 100, "100%"}, {-5, 0, "0%"},       {nan, 0, "0%"},      {inf, 100, "100%"},
        {-inf, 0, "0%"},    {12.5, 12.5, "13%"}, {49.5, 49.5, "50%"}, {0.4, 0.4, "0%"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SystemMonitorFormat::ringPercent(c.percent), c.filled) << c.percent;
        EXPECT_EQ(SystemMonitorFormat::ringText(c.percent), QString::fromUtf8(c.text)) << c.percent;
    }
    // 1.25 is exact in binary, so this is a true tie and goes to the even digit, unlike the ring
    // text.
    EXPECT_EQ(SystemMonitorFormat::loadText(1.25), QStringLiteral("1.2")) << "printf rounds the binary value";
    EXPECT_EQ(SystemMonitorFormat::loadText(2.36), QStringLiteral("2.4"));
}

TEST_F(SystemMonitorFormatTest, BatteryAndThermalTints)
{
    using T = SystemMonitorFormat::Tint;
    // 20 and 50 belong to the lower band, and a true flag outranks the level.
    EXPECT_EQ(SystemMonitorFormat::batteryTint(20, false), T::red);
    EXPECT_EQ(SystemMonitorFormat::batteryTint(21, false), T::orange);
    EXPECT_EQ(SystemMonitorFormat::batteryTint(50, false), T::orange);
    EXPECT_EQ(SystemMonitorFormat::batteryTint(51, false), T::green);
    EXPECT_EQ(SystemMonitorFormat::batteryTint(5, true), T::yellow);
    EXPECT_EQ(SystemMonitorFormat::batterySymbol(true), QStringLiteral("bolt.fill"));
    EXPECT_EQ(SystemMonitorFormat::batterySymbol(false), QStringLiteral("battery.75"));
    const T thermal[] = {T::green, T::yellow, T::orange, T::red};
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(SystemMonitorFormat::thermalTint(state), thermal[state]) << state;
    // Values on either side of the table fall back to muted.
    EXPECT_EQ(SystemMonitorFormat::thermalTint(7), T::muted);
    EXPECT_EQ(SystemMonitorFormat::thermalTint(-1), T::muted);
}

} // namespace
