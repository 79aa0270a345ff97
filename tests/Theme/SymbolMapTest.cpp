/*
 * Checks the symbol table against the installed icon font and its own lookups. One test walks the
 * entries in order, the other tries single names, hit and miss.
 */
#include "Theme/SymbolMap.h"

#include <QFile>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(SymbolMapTable, EveryEntryIsADistinctGlyphOfTheInstalledFont)
{
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(SymbolMap::fontPath))) << "fonts-materialdesignicons-webfont";
    const QRawFont font(QString::fromLatin1(SymbolMap::fontPath), 24);
    ASSERT_TRUE(font.isValid());
    const auto entries = SymbolMap::entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(font.supportsCharacter(uint(entries[i].codepoint))) << entries[i].symbol;
        // Sorted and unique, so lookups by binary search find every name.
        if (i > 0) {
            EXPECT_LT(qstrcmp(entries[i - 1].symbol, entries[i].symbol), 0) << entries[i].symbol;
        }
        // Compares addresses, so find() must point into the same storage that entries() exposes,
        // not at a copy.
        EXPECT_EQ(SymbolMap::find(QString::fromLatin1(entries[i].symbol)), &entries[i]);
    }
}

TEST(SymbolMapTable, LooksUpByNameAndKnowsNothingElse)
{
    EXPECT_EQ(SymbolMap::glyph(u"house.fill"), QString(QChar(0xF2DC)));
    // A prefix of house.fill, so only whole names may match.
    EXPECT_TRUE(SymbolMap::glyph(u"house").isEmpty());
    EXPECT_TRUE(SymbolMap::glyph(u"").isEmpty());
    EXPECT_FALSE(SymbolMap::fontFamily().isEmpty());
}

} // namespace
