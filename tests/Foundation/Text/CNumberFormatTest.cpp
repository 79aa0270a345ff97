/*
 * Checks that whole numbers come out the same under German Qt and C locales, with ties going to
 * the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 keeps its sign as -0.
 */
#include "Foundation/Text/CNumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(CNumberFormat, WholeNumbersAsCPrintfWritesThemWhateverTheLocale)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{2.5, "2"},   {3.5, "4"},       {0.5, "0"},      {-0.5, "-0"},          {70.5, "70"},
                 {12.4, "12"}, {1031.6, "1032"}, {99.999, "100"}, {1234567.0, "1234567"}};
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing: then C stays
    for (const auto &c : cases)
        EXPECT_EQ(CNumberFormat::whole(c.value), QString::fromLatin1(c.text)) << c.value;
    // Both locales are process-wide, so later tests would inherit them.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(before);
}

} // namespace
