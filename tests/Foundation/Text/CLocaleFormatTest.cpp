#include "Foundation/Text/CLocaleFormat.h"

#include "support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

namespace {

// The settings labels' formats print a decimal point and C rounding even while
// the C library formats numbers for a German user; other formats print nothing.
TEST(CLocaleFormat, PrintsOneNumberWithADecimalPointWhateverTheLocale)
{
    DecimalCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale could be built (localedef)";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.2f", 0.05);
    ASSERT_STREQ(plain, "0,05") << "the fault this guards against";

    const struct {
        const char *format;
        double value;
        const char *text;
    } cases[] = {
        {"%+.0f", -40, "-40"},  {"%+.0f", 0, "+0"},       {"%+.0f", 12.6, "+13"},  {"%+.0f", 12.5, "+12"},
        {"%+.0f", -0.4, "-0"},  {"%.2fs", 0.05, "0.05s"}, {"%.2fs", 2.0, "2.00s"}, {"%.2fs", 0.125, "0.12s"},
        {"%.1fs", 0.5, "0.5s"}, {"%.1fs", 5.0, "5.0s"},   {"%.1fs", 0.25, "0.2s"}, {"约 %.0f MB", 1536.4, "约 1536 MB"},
        {"%s", 1, ""},          {"%.1f %.1f", 1, ""},     {"%n", 1, ""},           {"%d", 1, ""},
        {"no number", 1, ""},   {"%.1f%%", 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CLocaleFormat::number(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text)) << c.format;
}

} // namespace
