/*
 * Checks that a quick note's text, rich text, style and save time survive being saved to
 * preferences, and that damaged stored values read back as nothing saved. Values go in through
 * save, or straight into the preferences to imitate damage, and come out through one loader per
 * value under the same key prefix. The JSON form of the style is checked alone first.
 */
#include "Services/QuickNote/QuickNotePersistence.h"
#include "support/TempPreferences.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kPrefix = QStringLiteral("tulnar.");

TEST(QuickNoteStyle, JsonFormNeedsAllThreeBooleans)
{
    const QuickNoteStyle style{true, false, true};
    const QJsonObject object = QJsonDocument::fromJson(style.toJson()).object();
    EXPECT_EQ(object.size(), 3);
    EXPECT_TRUE(object.value(QStringLiteral("bold")).isBool());
    EXPECT_TRUE(object.value(QStringLiteral("underline")).toBool());
    EXPECT_EQ(QuickNoteStyle::fromJson(style.toJson()), style);

    // An unknown key is ignored, but a missing key, a number in place of a boolean or an array at
    // the top refuses the whole style.
    EXPECT_EQ(QuickNoteStyle::fromJson(R"({"bold":true,"italic":false,"underline":true,"x":1})"), style);
    EXPECT_EQ(QuickNoteStyle::fromJson(R"({"bold":true,"italic":false})"), std::nullopt);
    EXPECT_EQ(QuickNoteStyle::fromJson(R"({"bold":1,"italic":false,"underline":true})"), std::nullopt);
    EXPECT_EQ(QuickNoteStyle::fromJson("[true]"), std::nullopt);
}

TEST(QuickNotePersistence, SaveAndLoadersAgree)
{
    TempPreferences prefs;
    // The odd 250 ms prove that fractions of a second survive the save.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    QuickNotePersistence::save(QStringLiteral("note"), QByteArray("rtf"), {false, true, false}, *prefs, kPrefix, at);
    EXPECT_EQ(QuickNotePersistence::loadText(*prefs, kPrefix), QStringLiteral("note"));
    EXPECT_EQ(QuickNotePersistence::loadRichText(*prefs, kPrefix), QByteArray("rtf"));
    EXPECT_EQ(QuickNotePersistence::loadStyle(*prefs, kPrefix), (QuickNoteStyle{false, true, false}));
    EXPECT_EQ(QuickNotePersistence::savedAt(*prefs, kPrefix), at);

    // Saving without rich text must clear the earlier bytes, or old formatting would come back
    // beside the new text.
    QuickNotePersistence::save(QString(), std::nullopt, {}, *prefs, kPrefix, at);
    EXPECT_EQ(QuickNotePersistence::loadRichText(*prefs, kPrefix), std::nullopt);
    EXPECT_EQ(prefs->storedObject(kPrefix + QStringLiteral("quickNoteText")), QVariant(QString()));

    // Unreadable stored forms read as "nothing saved".
    prefs->set(kPrefix + QStringLiteral("quickNoteStyle"), QStringLiteral("{\"bold\":true}"));
    EXPECT_EQ(QuickNotePersistence::loadStyle(*prefs, kPrefix), QuickNoteStyle{});
    // Zero, a negative, a number far beyond any date and a number held as text all give an invalid
    // time.
    for (const QVariant &seconds : {QVariant(0.0), QVariant(-5.0), QVariant(1e300), QVariant(QStringLiteral("9"))}) {
        prefs->set(kPrefix + QStringLiteral("quickNoteSavedAt"), seconds);
        EXPECT_FALSE(QuickNotePersistence::savedAt(*prefs, kPrefix).isValid()) << seconds.toString().toStdString();
    }
    // An integer counts as seconds just as a double would: 60 is one minute past midnight on 1
    // January 1970, UTC.
    prefs->set(kPrefix + QStringLiteral("quickNoteSavedAt"), qint64(60));
    EXPECT_EQ(QuickNotePersistence::savedAt(*prefs, kPrefix), QDateTime::fromSecsSinceEpoch(60, Qt::UTC));
}

} // namespace
