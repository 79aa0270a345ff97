#include "Foundation/Text/UnicodeText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(UnicodeText, TruncatedEndsBetweenCharacters)
{
    struct Case {
        const char16_t *text;
        qsizetype maxUnits;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"abc", 3, u"abc"},
        {u"abcd", 3, u"abc"},
        {u"abc", 0, u""},
        // A surrogate pair across the cut goes whole.
        {u"ab\U0001F600", 3, u"ab"},
        // A skin-tone modifier right after the cut still belongs to the hand before it.
        {u"ab\U0001F44D\U0001F3FDc", 4, u"ab"},
        {u"ab\U0001F44D\U0001F3FDc", 6, u"ab\U0001F44D\U0001F3FD"},
        // A combining accent, a flag and a joined emoji family are single characters.
        {u"cafe\u0301!", 4, u"caf"},
        {u"x\U0001F1E8\U0001F1F3", 3, u"x"},
        {u"z\U0001F468\u200D\U0001F469\u200D\U0001F467", 7, u"z"},
        // One character longer than the cap is cut between code points, never inside a pair.
        {u"e\u0301\u0301\u0301\u0301", 3, u"e\u0301\u0301"},
        {u"\U0001F44D\U0001F3FD", 3, u"\U0001F44D"},
        {u"\U0001F44D\U0001F3FD", 1, u""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(UnicodeText::truncated(text, c.maxUnits), QString::fromUtf16(c.expected))
            << text.toStdString() << " at " << c.maxUnits;
    }
}
