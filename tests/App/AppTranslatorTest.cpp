#include "App/AppTranslator.h"
#include "Models/ByteCountText.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "support/TempPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The table follows the stored language: none for Chinese (the source texts),
// none for a value that is no plain language code (it would name a file).
TEST(AppTranslator, PicksTheTableOfTheStoredLanguage)
{
    TempPreferences prefs;
    const QString key = QStringLiteral("AppleLanguages");
    EXPECT_EQ(AppTranslator::tableFor(*prefs), QString());
    const struct {
        QVariant stored;
        const char *table;
    } cases[] = {
        {QStringList{"en"}, "corvane_en"},
        {QStringList{"en", "zh-Hans"}, "corvane_en"},
        {QStringList{"pt-BR"}, "corvane_pt-BR"},
        {QStringList{"zh-Hans"}, ""},
        {QStringList{"../../etc/en"}, ""},
        {QStringList{"en/x"}, ""},
        {QStringLiteral("en"), ""},
        {QStringList{}, ""},
    };
    for (const auto &c : cases) {
        prefs->set(key, c.stored);
        EXPECT_EQ(AppTranslator::tableFor(*prefs), QLatin1String(c.table)) << c.stored.toString().toStdString();
    }
}

// A shipped table is installed and translates the Chinese source texts; without
// one the texts stay Chinese and nothing is installed.
TEST(AppTranslator, InstallsTheShippedTableOnly)
{
    const QString lrelease = QStandardPaths::findExecutable(QStringLiteral("lrelease"), {"/usr/lib/qt6/bin"});
    if (lrelease.isEmpty())
        GTEST_SKIP() << "lrelease is not installed";
    QTemporaryDir folder;
    QFile ts(folder.filePath(QStringLiteral("corvane_en.ts")));
    ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
    ts.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS><TS version="2.1" language="en"><context><name>GeneralSettingsView</name>
<message><source>重置</source><translation>Reset</translation></message>
</context></TS>)");
    ts.close();
    ASSERT_EQ(QProcess::execute(lrelease, {ts.fileName()}), 0);

    TempPreferences prefs;
    prefs->set(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("fr")});
    QTranslator missing;
    EXPECT_FALSE(AppTranslator::install(*prefs, missing, folder.path()));

    prefs->set(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("en")});
    QTranslator english;
    ASSERT_TRUE(AppTranslator::install(*prefs, english, folder.path()));
    EXPECT_EQ(QCoreApplication::translate("GeneralSettingsView", "重置"), QStringLiteral("Reset"));
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(QCoreApplication::translate("GeneralSettingsView", "重置"), QStringLiteral("重置"));
}

// English is shipped: a start with "en" stored shows the settings page's
// localized texts in English.
TEST(AppTranslator, ShipsTheEnglishTable)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("en")});
    QTranslator english;
    ASSERT_TRUE(AppTranslator::install(*prefs, english));
    for (const auto &[source, shown] :
         {std::pair{"重置", "Reset"}, {"选择语言", "Language"}, {"试验通知", "Test notice"}})
        EXPECT_EQ(QCoreApplication::translate("GeneralSettingsView", source), QLatin1String(shown)) << shown;
    QCoreApplication::removeTranslator(&english);
}

// A Chinese interface makes Qt speak Chinese too: its file dialog and buttons
// from Qt's own table, and byte counts from the default locale, whatever the
// system's locale is (the tests run in the C locale).
TEST(AppTranslator, QtsOwnTextsAndByteCountsFollowTheChineseInterface)
{
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QTranslator qt;
    ASSERT_TRUE(AppTranslator::installChineseForQt(qt)) << "qt6-translations-l10n is not installed";
    const auto remove = qScopeGuard([&qt] { QCoreApplication::removeTranslator(&qt); });
    const struct {
        const char *context;
        const char *source;
        const char *shown;
    } texts[] = {
        {"QFileDialog", "Directory:", "目录："},
        {"QFileDialog", "Files of type:", "文件类型："},
        {"QPlatformTheme", "Cancel", "取消"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.shown)) << t.source;

    const struct {
        qint64 bytes;
        const char *shown;
    } counts[] = {{0, "零 KB"}, {1, "1 字节"}, {12, "12 字节"}, {999, "999 字节"}, {1532000, "1.5 MB"}};
    for (const auto &c : counts)
        EXPECT_EQ(ByteCountText::file(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;

    // Without the table the locale still turns Chinese; only Qt's own texts stay English.
    QTemporaryDir empty;
    QTranslator none;
    EXPECT_FALSE(AppTranslator::installChineseForQt(none, empty.path()));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

} // namespace
