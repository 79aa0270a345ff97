/*
 * Tests typed access to preferences, where a setting's full name is a prefix joined to a short
 * name. Creating a key also registers its default, which is kept apart from stored values; get,
 * set and remove then work on the stored value. A read converts only where nothing is lost and
 * otherwise gives the caller's fallback. Every test has its own temporary store.
 */
#include "Services/Settings/TulnPref.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

namespace {

const QString kTulnPrefix = QStringLiteral("tulnar.");

TEST(TulnPref, FullNameIsPrefixThenName)
{
    TempPreferences prefs;
    auto key = TulnPref::key<bool>(QStringLiteral("islandEnabled"), true, kTulnPrefix, *prefs);
    EXPECT_EQ(key.fullName, QStringLiteral("tulnar.islandEnabled"));
    EXPECT_FALSE(key.synchronizable);
    // Making the key registers its default for readers of the domain.
    EXPECT_EQ(prefs->object(QStringLiteral("tulnar.islandEnabled")), QVariant(true));
    // Reading falls back to the registered default, while contains looks only at values that were
    // set, so a default never counts as stored.
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.islandEnabled")));
}

TEST(TulnPref, ReadsConvertOnlyExactly)
{
    TempPreferences prefs;
    struct Case {
        const char *name;
        QVariant stored;
        // No value here means that the read must give the caller's fallback.
        std::optional<qint64> asInt;
        std::optional<bool> asBool;
        std::optional<double> asDouble;
    };
    // 80.0 is a whole number and reads as the integer 80; 80.5 would lose its half and does not.
    // Only 0 and 1 read as booleans, and text never reads as a number.
    const Case cases[] = {
        {"int", qint64(80), 80, std::nullopt, 80.0},
        {"wholeDouble", 80.0, 80, std::nullopt, 80.0},
        {"fraction", 80.5, std::nullopt, std::nullopt, 80.5},
        {"zero", qint64(0), 0, false, 0.0},
        {"one", 1.0, 1, true, 1.0},
        {"two", qint64(2), 2, std::nullopt, 2.0},
        {"text", QStringLiteral("1"), std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nan(""), std::nullopt, std::nullopt, std::nan("")},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        prefs->set(kTulnPrefix + name, c.stored);
        EXPECT_EQ(TulnPref::get<qint64>(name, -7, kTulnPrefix, *prefs), c.asInt.value_or(-7)) << c.name;
        // Asked twice with opposite fallbacks, because a single answer could not tell a converted
        // value from the fallback. A stored 2 gives false here and true on the next line.
        EXPECT_EQ(TulnPref::get<bool>(name, false, kTulnPrefix, *prefs), c.asBool.value_or(false)) << c.name;
        EXPECT_EQ(TulnPref::get<bool>(name, true, kTulnPrefix, *prefs), c.asBool.value_or(true)) << c.name;
        const double d = TulnPref::get<double>(name, -7.5, kTulnPrefix, *prefs);
        // NaN is not equal to itself, so EXPECT_EQ would fail even on the right result.
        if (c.asDouble && std::isnan(*c.asDouble))
            EXPECT_TRUE(std::isnan(d)) << c.name;
        else
            EXPECT_EQ(d, c.asDouble.value_or(-7.5)) << c.name;
        // Numbers are not turned into text; only a stored string is returned.
        EXPECT_EQ(TulnPref::get<QString>(name, QStringLiteral("d"), kTulnPrefix, *prefs),
                  c.stored.typeId() == QMetaType::QString ? c.stored.toString() : QStringLiteral("d"))
            << c.name;
    }
}

TEST(TulnPref, SetGetAndRemove)
{
    TempPreferences prefs;
    TulnPref::set<QStringList>(QStringLiteral("list"), {QStringLiteral("a")}, kTulnPrefix, *prefs);
    EXPECT_EQ(TulnPref::get<QStringList>(QStringLiteral("list"), {}, kTulnPrefix, *prefs),
              QStringList{QStringLiteral("a")});
    TulnPref::set<qint64>(QStringLiteral("n"), 4, kTulnPrefix, *prefs);
    EXPECT_EQ(TulnPref::get<qint64>(QStringLiteral("n"), 99, kTulnPrefix, *prefs), 4);

    TulnPref::remove(QStringLiteral("n"), kTulnPrefix, *prefs);
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.n")));
    // The fallback differs from the earlier 99 and from the stored 4, so 12 can only come from
    // this call.
    EXPECT_EQ(TulnPref::get<qint64>(QStringLiteral("n"), 12, kTulnPrefix, *prefs), 12);

    // Removing a name that was never set leaves no entry behind.
    TulnPref::remove(QStringLiteral("never"), kTulnPrefix, *prefs);
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.never")));
}

TEST(TulnPref, EmptyOptionalDefaultRegistersNothing)
{
    TempPreferences prefs;
    // With an empty optional there is no default at all, which differs from an empty string as
    // default.
    TulnPref::key<QString>(QStringLiteral("icon"), std::optional<QString>(), kTulnPrefix, *prefs);
    EXPECT_FALSE(prefs->registeredDefault(QStringLiteral("tulnar.icon")).isValid());
}

} // namespace
