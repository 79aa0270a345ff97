/*
 * Pins down how the settings store loads, publishes and writes its values, and what its resets,
 * module switches, launcher list and quick note do. The fixture gives the store two temporary
 * preference domains, a manual clock and an autostart folder of its own; building a store again
 * over the same domain stands for the next start. A table made from CORVANE_SETTINGS supplies the
 * expected default of the settings in it, and the reset tests use that table again. Tests put raw
 * values in, read them through properties or getters, then look at the raw values once more.
 * Signal spies and recorded names check which changes are announced and in what order.
 */
#include "Stores/AppSettings.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Process/UnixSignalWatcher.h"
#include "Services/QuickNote/QuickNotePersistence.h"
#include "Stores/AppState.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The domain gives an array back as a list of variants even when a string list was stored, as with
// the launcher paths below. Expected values have to take that form to compare equal.
QVariantList strings(const QStringList &list)
{
    QVariantList out;
    for (const QString &s : list)
        out.append(s);
    return out;
}

// Keeps the application's own settings in one domain and the language mirror in the other, so a
// test can show which of the two was written. The autostart folder is declared before the object
// that takes its path.
class AppSettingsTest : public ::testing::Test {
protected:
    TempPreferences prefs;
    TempPreferences standard;
    QTemporaryDir autostartDir;
    LaunchAtLogin launchAtLogin{autostartDir.path()};
    ManualClock clock;

    // Builds one more store over the same domains, clock and autostart entry. What an earlier
    // store wrote is there for the next one, while its memory-only state is not.
    std::unique_ptr<AppSettings> make(const QString &prefix = QStringLiteral("tulnar."))
    {
        return std::make_unique<AppSettings>(*prefs, prefix,
                                             AppSettingsEnvironment{standard.domain.get(), &clock, &launchAtLogin});
    }
    // Returns the value as the domain holds it, before the loading rules are applied. Tests use it
    // to show that reading a bad value leaves it in place.
    QVariant stored(const QString &name) { return prefs->storedObject(QStringLiteral("tulnar.") + name); }
    void store(const QString &name, const QVariant &value) { prefs->set(QStringLiteral("tulnar.") + name, value); }
};

// The key table: every setting, its default, read through the QML-visible property.
#define DEFAULT_ROW(Type, name, Setter, rule, fallback, ...) {#name, QVariant::fromValue(Type(fallback))},
// Rows of this second kind carry a name and a group but no default, so they add nothing to the
// table. Settings with a shape of their own are written out by hand below instead.
#define NO_ROW(name, group)
// Pairs each property name with its default, converted to the setting's own type first, so that
// the variant compares equal to the one the property returns. A setting added to CORVANE_SETTINGS
// with a default joins the tests that go through this list without further work.
const QList<std::pair<const char *, QVariant>> kDefaults{
    CORVANE_SETTINGS(DEFAULT_ROW, NO_ROW)
    // The settings of a shape of their own.
    {"leftIcon", QString()},
    {"rightIcon", QString()},
    {"enabledModules", QStringList{QStringLiteral("calendarWeather")}},
    {"severeWeatherTypes", QStringList{QStringLiteral("cold"), QStringLiteral("heat"), QStringLiteral("other"),
                                       QStringLiteral("rain"), QStringLiteral("thunder"), QStringLiteral("wind")}},
    {"islandExpanded", false},
    {"islandPinned", false},
    {"quickNoteText", QString()},
    {"quickNoteBold", false},
    {"quickNoteItalic", false},
    {"quickNoteUnderline", false},
    {"quickNoteSavedAt", QDateTime()},
};
#undef DEFAULT_ROW
#undef NO_ROW

// Records the settings in the order they announce a change.
void recordChanges(AppSettings &settings, QStringList &order)
{
// Expands to one connection per setting, which appends the setting's name when its signal fires.
// The list is captured by reference, so it has to stay alive for as long as the settings can
// announce changes.
#define RECORD(Type, name, ...)                                                                                        \
    QObject::connect(&settings, &AppSettings::name##Changed, [&order] { order.append(QStringLiteral(#name)); });
// Settings of this kind get no connection from the table. The two that the notification reset
// touches are connected by hand below.
#define RECORD_BY_HAND(name, group)
    CORVANE_SETTINGS(RECORD, RECORD_BY_HAND)
#undef RECORD
#undef RECORD_BY_HAND
    QObject::connect(&settings, &AppSettings::severeWeatherTypesChanged,
                     [&order] { order.append(QStringLiteral("severeWeatherTypes")); });
    QObject::connect(&settings, &AppSettings::waterTodayCountChanged,
                     [&order] { order.append(QStringLiteral("waterTodayCount")); });
}

TEST_F(AppSettingsTest, EmptyDomainLoadsEveryDefaultAndStoresOnlyTheLanguageMirror)
{
    auto settings = make();
    for (const auto &[name, expected] : kDefaults)
        EXPECT_EQ(settings->property(name), expected) << name;
    // Loading defaults must not write them: a value that is stored could no longer follow a
    // changed default. The language mirror goes to the other domain and is the one thing stored at
    // this point.
    EXPECT_TRUE(prefs->storedKeys().isEmpty()) << prefs->storedKeys().join(u' ').toStdString();
    EXPECT_EQ(standard->storedObject(QStringLiteral("AppleLanguages")), strings({QStringLiteral("zh-Hans")}));

    // Every property QML sees publishes its changes, and each setting of the table is one.
    const QMetaObject *meta = settings->metaObject();
    // Starts at the first property that AppSettings itself declares and leaves out the inherited
    // ones. A property without a notify signal would leave QML bindings on an old value.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        EXPECT_TRUE(meta->property(i).hasNotifySignal()) << meta->property(i).name();
    // An unknown name has index -1, which is below the offset, so this fails for a setting that is
    // missing as well as for an inherited one.
    for (const auto &[name, expected] : kDefaults)
        EXPECT_GE(meta->indexOfProperty(name), meta->propertyOffset()) << name;
}

TEST_F(AppSettingsTest, StoredValuesLoadByTheirTypeRulesAndAreNotRewritten)
{
    struct Case {
        const char *name;
        QVariant stored;
        QVariant loaded;
    };
    // A value of the wrong type gives the default: text for a delay, or 80.5 for a whole number,
    // while 80.0 counts as 80. Switches accept numbers, but the texts "false" and "no" do not turn
    // theirs off. Free text is kept even when unknown, such as "warp". An empty array is a valid
    // choice and stays empty, whereas plain text in place of an array gives the default list.
    const Case cases[] = {
        {"hoverDelay", QStringLiteral("0.5"), 0.08},
        {"hoverDelay", qint64(1), 1.0},
        {"highCPUThreshold", 80.5, qint64(70)},
        {"highCPUThreshold", 80.0, qint64(80)},
        {"showPinButton", qint64(0), false},
        {"showPinButton", qint64(2), true},
        {"musicPriority", QStringLiteral("false"), true},
        {"frontAppLink", QStringLiteral("YES"), true},
        {"frontAppLink", qint64(2), true},
        {"lyricsDanmaku", QStringLiteral("0"), false},
        {"hideMenuBarIcon", qint64(1), true},
        {"islandEnabled", QStringLiteral("no"), true},
        {"expandSpeed", QStringLiteral("warp"), QStringLiteral("warp")},
        {"languageCode", qint64(3), QStringLiteral("zh-Hans")},
        {"leftIcon", QStringLiteral("sundial"), QString()},
        {"rightIcon", QStringLiteral("battery"), QStringLiteral("battery")},
        {"enabledModules", strings({"todos", "weather", "todos"}), QStringList{QStringLiteral("todos")}},
        {"enabledModules", QVariantList(), QStringList()},
        {"enabledModules", QStringLiteral("todos"), QStringList{QStringLiteral("calendarWeather")}},
        {"severeWeatherTypes", strings({"hail", "rain", "hail"}), QStringList{"hail", "rain"}},
        {"severeWeatherTypes", QVariantList(), QStringList()},
        {"islandShortcutNames", strings({" b ", "a", "a"}), QStringList{" b ", "a", "a"}},
        {"islandShortcutNames", QVariantList{qint64(1)}, QStringList()},
    };
    for (const Case &c : cases) {
        store(QLatin1String(c.name), c.stored);
        auto settings = make();
        EXPECT_EQ(settings->property(c.name), c.loaded) << c.name << " from " << c.stored.toString().toStdString();
        // The stored value is compared after loading, so replacing a bad value with its default on
        // disk would fail here.
        EXPECT_EQ(stored(QLatin1String(c.name)), c.stored) << c.name;
    }

    // Launcher paths: trimmed, empties and repeats dropped, at most 64, stored list untouched.
    QStringList paths{QStringLiteral("  /opt/a.desktop\n"), QString(), QStringLiteral("/opt/a.desktop")};
    QStringList expected{QStringLiteral("/opt/a.desktop")};
    for (int i = 0; i < 70; ++i) {
        paths.append(QStringLiteral("/p/%1").arg(i));
        // The trimmed "/opt/a.desktop" takes the first of the 64 places. "/p/0" to "/p/62" fill
        // the other 63, and the last seven of the 70 are left out.
        if (i < 63)
            expected.append(QStringLiteral("/p/%1").arg(i));
    }
    store(QStringLiteral("launchedAppPaths"), paths);
    EXPECT_EQ(make()->launchedAppPaths(), expected);
    EXPECT_EQ(stored(QStringLiteral("launchedAppPaths")), strings(paths));
}

// A setting whose values are a set (or a list that drops repeats) reads the
// file's array as that set, however often it repeats its members and however
// it is spelled; a change of another setting writes the array back as it was.
TEST_F(AppSettingsTest, SetsInTheFileReadAsTheirMembersAndStayAsStored)
{
    // The escape stays as it is inside a raw literal, so the file really holds it and the JSON
    // reader turns it into "wind". Repeated 5000 times this gives 15000 members that name two
    // kinds.
    const QByteArray kinds = R"({"string":"rain"}, {"string":"\u0077ind"}, {"string":"rain"},)";
    struct Case {
        const char *name;
        QByteArray text; // as the file holds it
        QVariant loaded;
    };
    // A member of the wrong type, like the integer in the second row, rejects the whole array and
    // the default of six kinds comes back. A text that merely names no module is dropped by
    // itself, and the rest of the array still counts.
    const Case cases[] = {
        {"severeWeatherTypes", "{\"array\":[" + kinds.repeated(5000) + R"({"string":"wind"}]})",
         QStringList{"rain", "wind"}},
        {"severeWeatherTypes", R"({"array":[{"string":"rain"},{"int":"1"},{"string":"rain"}]})",
         QStringList{"cold", "heat", "other", "rain", "thunder", "wind"}},
        {"enabledModules",
         R"({"array":[{"string":"todos"}, {"string":"nothing"}, {"string":"t\u006fdos"}, {"string":"todos"}]})",
         QStringList{"todos"}},
        {"launchedAppPaths",
         R"({"array":[{"string":" /opt/a.desktop "}, {"string":"/opt/b.desktop"}, {"string":" /opt/a.desktop "}]})",
         QStringList{"/opt/a.desktop", "/opt/b.desktop"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is asked for while the domain still exists, because the next step destroys it.
        const QString path = prefs->filePath();
        const QByteArray entry = "\"tulnar." + QByteArray(c.name) + "\":" + c.text;
        // The domain is closed before its file is replaced by hand, so that reopening has to read
        // the new text. The store from the previous pass is already gone by then, as it lives
        // inside the loop body.
        prefs.domain.reset();
        {
            // The inner block closes the file, and with that writes out its buffer, before the
            // domain is opened on it again.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(file.write("{\"version\":1,\"values\":{" + entry + "}}") > 0);
        }
        prefs.reopen();
        auto settings = make();
        EXPECT_EQ(settings->property(c.name), c.loaded);
        // Changing an unrelated setting makes the flush write the file again with the odd entry
        // still in it.
        settings->setBounceLevel(QStringLiteral("light"));
        ASSERT_TRUE(prefs->flush());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Looks for the entry byte for byte, with its spaces, repeats and escapes. Decoding the
        // array and writing it out again would already fail this, even with equal members.
        EXPECT_TRUE(file.readAll().contains(entry));
    }
}

TEST_F(AppSettingsTest, ClosedChoicesReadAsEnumsBesideTheirStoredText)
{
    using Speed = IslandExpand::Speed;
    using Bounce = IslandExpand::Bounce;
    using Mode = IslandExpand::Mode;
    struct Case {
        const char *name;
        QVariant stored; // invalid: nothing stored
        QVariant kind;
    };
    // A text that names no choice reads as the middle speed and bounce, and as
    // click mode: only exactly "hover" lets the pointer open the island.
    const Case cases[] = {
        {"expandSpeed", {}, QVariant::fromValue(Speed::medium)},
        {"expandSpeed", QStringLiteral("fast"), QVariant::fromValue(Speed::fast)},
        {"expandSpeed", QStringLiteral("slow"), QVariant::fromValue(Speed::slow)},
        {"expandSpeed", QStringLiteral("Fast"), QVariant::fromValue(Speed::medium)},
        {"expandSpeed", QString(), QVariant::fromValue(Speed::medium)},
        {"bounceLevel", {}, QVariant::fromValue(Bounce::normal)},
        {"bounceLevel", QStringLiteral("light"), QVariant::fromValue(Bounce::light)},
        {"bounceLevel", QStringLiteral("bouncy"), QVariant::fromValue(Bounce::bouncy)},
        {"bounceLevel", QStringLiteral("springy"), QVariant::fromValue(Bounce::normal)},
        {"expandMode", {}, QVariant::fromValue(Mode::hover)},
        {"expandMode", QStringLiteral("click"), QVariant::fromValue(Mode::click)},
        {"expandMode", QStringLiteral("Hover"), QVariant::fromValue(Mode::click)},
        {"expandMode", QString(), QVariant::fromValue(Mode::click)},
    };
    for (const Case &c : cases) {
        // Clears what the previous row stored. Rows without a stored value need a missing key,
        // which reads as the default.
        prefs->remove(QStringLiteral("tulnar.") + QLatin1String(c.name));
        if (c.stored.isValid())
            store(QLatin1String(c.name), c.stored);
        auto settings = make();
        // The enum is published under the name of the text property with "Kind" added, for example
        // expandSpeedKind next to expandSpeed.
        const QByteArray kindName = QByteArray(c.name) + "Kind";
        SCOPED_TRACE(kindName.toStdString() + " from " + c.stored.toString().toStdString());
        EXPECT_EQ(settings->property(kindName.constData()), c.kind);
        if (c.stored.isValid()) {
            EXPECT_EQ(settings->property(c.name), c.stored); // the text itself stays as stored
        }
    }

    // The island's reducer gets the reading: "Hover" is not hover mode.
    store(QStringLiteral("expandMode"), QStringLiteral("Hover"));
    auto settings = make();
    EXPECT_EQ(settings->islandExpandState(), (IslandExpandState{false, false, Mode::click}));
    // With "Hover" read as click mode, the pointer entering must not open the island. This carries
    // the spelling rule through to the behaviour it decides.
    AppState(*settings).performIslandEvent(IslandExpandEvent::hoverEnter());
    EXPECT_FALSE(settings->islandExpanded());

    // The reading follows every assignment of the text and is announced with it.
    QSignalSpy speedChanged(settings.get(), &AppSettings::expandSpeedChanged);
    settings->setExpandSpeed(QStringLiteral("fast"));
    EXPECT_EQ(settings->expandSpeedKind(), Speed::fast);
    settings->setExpandSpeed(QStringLiteral("warp"));
    EXPECT_EQ(settings->expandSpeedKind(), Speed::medium);
    EXPECT_EQ(speedChanged.count(), 2);
    // The enum property has no signal of its own but uses that of the text. QML bindings on either
    // one are therefore refreshed by the same assignment.
    const QMetaProperty kind =
        settings->metaObject()->property(settings->metaObject()->indexOfProperty("expandSpeedKind"));
    EXPECT_EQ(kind.notifySignal(), QMetaMethod::fromSignal(&AppSettings::expandSpeedChanged));
}

// Goes through the write path: an assignment announces that the object will change, publishes the
// setting's own signal and writes the value, with no comparison to the old one. The second half
// covers the exceptions, and the end loads everything again.
TEST_F(AppSettingsTest, EveryAssignmentPublishesAndWritesItsStoredForm)
{
    auto settings = make();
    QSignalSpy willChange(settings.get(), &AppSettings::objectWillChange);
    QSignalSpy modeChanged(settings.get(), &AppSettings::expandModeChanged);

    // Unchanged values are still announced, published and written.
    settings->setExpandMode(QStringLiteral("hover"));
    EXPECT_EQ(willChange.count(), 1);
    EXPECT_EQ(modeChanged.count(), 1);
    EXPECT_EQ(stored(QStringLiteral("expandMode")), QVariant(QStringLiteral("hover")));

    // A write from QML takes the same path.
    ASSERT_TRUE(settings->setProperty("hoverDelay", 0.5));
    settings->setHighCPUThreshold(250); // no clamping
    settings->setShowLyrics(false);
    settings->setSevereWeatherTypes({QStringLiteral("rain")});
    settings->setEnabledModules({});
    settings->setLaunchedAppPaths({QStringLiteral("/b"), QStringLiteral("/a")});
    // A text that names no speed is stored as given. The enum reading copes with it, so the setter
    // does not have to refuse it.
    settings->setExpandSpeed(QStringLiteral("ludicrous"));
    // Both sides may hold the same icon; choosing it on the right does not clear it on the left.
    settings->selectLeftIcon(CompactIconKind::battery);
    settings->selectRightIcon(CompactIconKind::battery);
    EXPECT_EQ(stored(QStringLiteral("hoverDelay")), QVariant(0.5));
    EXPECT_EQ(stored(QStringLiteral("highCPUThreshold")), QVariant(qint64(250)));
    EXPECT_EQ(stored(QStringLiteral("showLyrics")), QVariant(false));
    EXPECT_EQ(stored(QStringLiteral("severeWeatherTypes")), strings({"rain"}));
    // An empty selection is written as an empty array and the key stays. Without the key, the next
    // start would bring back the default module.
    EXPECT_EQ(stored(QStringLiteral("enabledModules")), QVariantList());
    EXPECT_EQ(stored(QStringLiteral("launchedAppPaths")), strings({"/b", "/a"}));
    EXPECT_EQ(stored(QStringLiteral("expandSpeed")), QVariant(QStringLiteral("ludicrous")));
    EXPECT_EQ(stored(QStringLiteral("leftIcon")), QVariant(QStringLiteral("battery")));
    EXPECT_EQ(stored(QStringLiteral("rightIcon")), QVariant(QStringLiteral("battery")));
    // Each write also registers the written value as the key's default.
    EXPECT_EQ(prefs->registeredDefault(QStringLiteral("tulnar.hoverDelay")), QVariant(0.5));

    // No icon removes the key, and the next start has none.
    settings->clearLeftIcon();
    // A name that stands for no icon acts like clearing the icon, so this key goes as well.
    settings->setProperty("rightIcon", QStringLiteral("sundial"));
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.leftIcon")));
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.rightIcon")));

    // Memory-only and note fields publish without writing.
    QSignalSpy expanded(settings.get(), &AppSettings::islandExpandedChanged);
    QSignalSpy text(settings.get(), &AppSettings::quickNoteTextChanged);
    settings->setIslandExpanded(true);
    settings->setIslandPinned(true);
    settings->setQuickNoteText(QStringLiteral("draft"));
    // The language is stored now, but the mirror in the other domain is written when a store is
    // built. It still holds the old language below and changes after the restart at the end.
    settings->setLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_EQ(text.count(), 1);
    for (const char *name : {"islandExpanded", "islandPinned", "quickNoteText", "quickNoteSavedAt"})
        EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.") + QLatin1String(name))) << name;
    EXPECT_EQ(standard->storedObject(QStringLiteral("AppleLanguages")), strings({QStringLiteral("zh-Hans")}));

    // The store goes before its domain is reopened. The new one then shows what came from disk:
    // 250 is loaded without clamping and the memory-only flags are off again.
    settings.reset();
    prefs.reopen();
    auto again = make();
    EXPECT_EQ(again->hoverDelay(), 0.5);
    EXPECT_EQ(again->highCPUThreshold(), 250);
    EXPECT_TRUE(again->enabledModules().isEmpty());
    EXPECT_EQ(again->leftIcon(), std::nullopt);
    EXPECT_FALSE(again->islandExpanded());
    EXPECT_FALSE(again->islandPinned());
    EXPECT_EQ(again->quickNoteText(), QString());
    EXPECT_EQ(standard->storedObject(QStringLiteral("AppleLanguages")), strings({QStringLiteral("en")}));
}

// The same domain holds a value under each prefix. The click mode stored under the usual prefix
// must not show through, so the store reports the default, hover. The language mirror has no
// prefix and follows whichever store was built.
TEST_F(AppSettingsTest, AnotherPrefixReadsAndWritesOnlyThereButStillMirrorsTheLanguage)
{
    prefs->set(QStringLiteral("other.languageCode"), QStringLiteral("en"));
    prefs->set(QStringLiteral("tulnar.expandMode"), QStringLiteral("click"));
    auto settings = make(QStringLiteral("other."));
    EXPECT_EQ(settings->expandMode(), QStringLiteral("hover"));
    settings->setMirrorGrid(true);
    EXPECT_EQ(prefs->storedObject(QStringLiteral("other.mirrorGrid")), QVariant(true));
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.mirrorGrid")));
    EXPECT_EQ(standard->storedObject(QStringLiteral("AppleLanguages")), strings({QStringLiteral("en")}));
}

TEST_F(AppSettingsTest, IslandEventsGoThroughTheReducerAndStayInMemory)
{
    store(QStringLiteral("expandMode"), QStringLiteral("click"));
    auto settings = make();
    AppState app(*settings);
    QSignalSpy expanded(settings.get(), &AppSettings::islandExpandedChanged);
    QSignalSpy pinned(settings.get(), &AppSettings::islandPinnedChanged);

    app.performIslandEvent(IslandExpandEvent::hoverEnter()); // click mode: the pointer changes nothing
    EXPECT_EQ(settings->islandExpandState(), (IslandExpandState{false, false, IslandExpand::Mode::click}));
    // Pinning opens the island as well, so both flags turn on although the mode is click. A forced
    // collapse then takes both away, the pin included.
    app.performIslandEvent(IslandExpandEvent::setPinned(true));
    EXPECT_EQ(settings->islandExpandState(), (IslandExpandState{true, true, IslandExpand::Mode::click}));
    app.performIslandEvent(IslandExpandEvent::forceCollapse());
    EXPECT_EQ(settings->islandExpandState(), (IslandExpandState{false, false, IslandExpand::Mode::click}));
    // The fourth assignment of both flags: three events came before it, one of which changed
    // nothing. That gives the count of 4 for each signal.
    settings->resetIslandToLaunchCompact();
    // Both flags are assigned on every event, changed or not.
    EXPECT_EQ(expanded.count(), 4);
    EXPECT_EQ(pinned.count(), 4);
    // The one key is the mode stored at the start of the test, so none of the events wrote a flag.
    EXPECT_EQ(prefs->storedKeys(), QStringList{QStringLiteral("tulnar.expandMode")});
}

TEST_F(AppSettingsTest, ModulesAndListenMode)
{
    auto settings = make();
    QSignalSpy modules(settings.get(), &AppSettings::enabledModulesChanged);
    // Switching on a module that is already on still reports success, publishes and writes. The
    // key did not exist before, so this stores the default selection.
    EXPECT_TRUE(settings->setModule(IslandModuleID::calendarWeather, true)); // already on
    EXPECT_EQ(modules.count(), 1);
    EXPECT_EQ(stored(QStringLiteral("enabledModules")), strings({"calendarWeather"}));

    // Turning the music module on also turns on access to the music app. Turning the module off
    // leaves that access as it was, which the second half of this block shows.
    settings->setAccessAppleMusic(false);
    settings->setModule(IslandModuleID::musicStream, true);
    EXPECT_TRUE(settings->accessAppleMusic());
    settings->setAccessAppleMusic(false);
    settings->setModule(IslandModuleID::musicStream, false);
    EXPECT_FALSE(settings->accessAppleMusic());

    settings->setShowLyrics(true);
    settings->setLyricsDanmaku(true);
    // Both lyrics switches are on here, so the music module alone keeps listen mode off.
    EXPECT_FALSE(settings->isListenModeOn()); // the music module is off

    QStringList order;
    // Lists the signals under short names, so the comparison below shows the order of the
    // assignments and nothing from other settings.
    const std::pair<const char *, void (AppSettings::*)()> watched[] = {
        {"modules", &AppSettings::enabledModulesChanged},
        {"showLyrics", &AppSettings::showLyricsChanged},
        {"danmaku", &AppSettings::lyricsDanmakuChanged},
        {"translation", &AppSettings::lyricsShowTranslationChanged},
        {"nudge", &AppSettings::ktvLyricsNudgeShownChanged},
        {"cinema", &AppSettings::lyricsCinemaModeChanged}};
    for (const auto &[name, signal] : watched)
        QObject::connect(settings.get(), signal, settings.get(), [&order, name] { order.append(QLatin1String(name)); });
    // Set before the list is cleared. If enabling listen mode touched cinema mode, its name would
    // turn up in the order below.
    settings->setLyricsCinemaMode(true);
    order.clear();
    EXPECT_TRUE(settings->enableListenMode());
    // The module comes first, so anyone reacting to a lyrics signal already finds the music module
    // on.
    EXPECT_EQ(order, (QStringList{"modules", "showLyrics", "danmaku", "translation", "nudge"}));
    EXPECT_TRUE(settings->isListenModeOn());
    EXPECT_TRUE(settings->lyricsCinemaMode());
    EXPECT_EQ(stored(QStringLiteral("ktvLyricsNudgeShown")), QVariant(true));

    // Switches listen mode and cinema mode off but leaves the music module and the lyrics switch
    // on, so turning off the desktop display does not take away the music itself.
    settings->disableListenModeDesktop();
    EXPECT_FALSE(settings->isListenModeOn());
    EXPECT_FALSE(settings->lyricsCinemaMode());
    EXPECT_TRUE(settings->isModuleOn(IslandModuleID::musicStream));
    EXPECT_TRUE(settings->showLyrics());
}

TEST_F(AppSettingsTest, GeneralResetWritesItsRowsAndSwitchesLaunchAtLoginOff)
{
    // Stored before the store is built, so the mirror starts out as English. The reset changes the
    // language setting, and the check at the end shows that the mirror did not follow.
    store(QStringLiteral("languageCode"), QStringLiteral("en"));
    auto settings = make();
    ASSERT_TRUE(launchAtLogin.setEnabled(true));
    // These changes cover both sides of the reset: the mode is one of its rows, while modules,
    // icon, launcher list, pin and music priority must come through untouched.
    settings->setEnabledModules({IslandModuleID::todos});
    settings->selectLeftIcon(CompactIconKind::clock);
    settings->addLauncherApp(QStringLiteral("/a"));
    settings->setIslandPinned(true);
    settings->setExpandMode(QStringLiteral("click"));
    settings->setMusicPriority(false);
    QStringList order;
    // Connected after the preparation, so the list holds what the reset announces and none of the
    // assignments above.
    recordChanges(*settings, order);
    // Launch at login goes off between the menu-bar icon and the island switch.
    std::optional<bool> launchAtMenuBarIcon, launchAtIsland;
    // Reads the autostart state at the moment of each signal. The results, on at the menu-bar icon
    // and off at the island switch, place the launch step between the two.
    QObject::connect(settings.get(), &AppSettings::hideMenuBarIconChanged,
                     [&] { launchAtMenuBarIcon = launchAtLogin.isEnabled(); });
    QObject::connect(settings.get(), &AppSettings::islandEnabledChanged,
                     [&] { launchAtIsland = launchAtLogin.isEnabled(); });

    settings->resetGeneralDefaults();
    EXPECT_FALSE(launchAtLogin.isEnabled());
    EXPECT_EQ(launchAtMenuBarIcon, true);
    EXPECT_EQ(launchAtIsland, false);
    // The exact order is part of the check, since observers run during the reset and see the rows
    // behind them already changed and those ahead still old.
    EXPECT_EQ(order, QString::fromLatin1("useSystemFont languageCode hideMenuBarIcon islandEnabled customIconsEnabled "
                                         "islandWidthOffset islandHeightOffset expandSpeed bounceLevel expandMode "
                                         "hoverDelay guideMode islandGuideShownOnce showPinButton frontAppLink "
                                         "frontAppInfoMode dwellSeconds hapticMode backgroundStyle hideOnFullscreen "
                                         "multiDisplayStrategy aiPaneEnabled aiPaneSide lyricsPaneSide")
                         .split(u' '));
    // The reset's speed differs from the value a fresh store starts with.
    EXPECT_EQ(stored(QStringLiteral("expandSpeed")), QVariant(QStringLiteral("slow")));
    // Every other row is back at the value a fresh store starts with.
    for (const char *name :
         {"useSystemFont",     "languageCode",         "hideMenuBarIcon", "islandEnabled",    "customIconsEnabled",
          "islandWidthOffset", "islandHeightOffset",   "bounceLevel",     "expandMode",       "hoverDelay",
          "guideMode",         "islandGuideShownOnce", "showPinButton",   "frontAppLink",     "frontAppInfoMode",
          "dwellSeconds",      "hapticMode",           "backgroundStyle", "hideOnFullscreen", "multiDisplayStrategy",
          "aiPaneEnabled",     "aiPaneSide",           "lyricsPaneSide"}) {
        // Compares the characters of the names, as equal literals need not share an address. The
        // row is required to exist before its value is read.
        const auto row = std::find_if(kDefaults.cbegin(), kDefaults.cend(),
                                      [&](const auto &entry) { return qstrcmp(entry.first, name) == 0; });
        ASSERT_NE(row, kDefaults.cend()) << name;
        // Reads the stored value and not the property, so a row the reset skipped fails even where
        // memory already held the default.
        EXPECT_EQ(stored(QLatin1String(name)), row->second) << name;
    }

    // Everything else stays, and the language mirror waits for the next start.
    EXPECT_EQ(settings->enabledModules(), QSet<IslandModuleID>{IslandModuleID::todos});
    EXPECT_EQ(settings->leftIcon(), CompactIconKind::clock);
    EXPECT_EQ(settings->launchedAppPaths(), QStringList{QStringLiteral("/a")});
    EXPECT_TRUE(settings->islandPinned());
    EXPECT_FALSE(settings->musicPriority());
    EXPECT_EQ(standard->storedObject(QStringLiteral("AppleLanguages")), strings({QStringLiteral("en")}));
}

TEST_F(AppSettingsTest, NotificationResetRestoresTheReminderDefaults)
{
    auto settings = make();
    ASSERT_TRUE(launchAtLogin.setEnabled(true));
    // Moves three rows off their defaults before the recording starts, so the reset has something
    // to undo in a counter, a set and a plain number.
    settings->setWaterTodayCount(5);
    settings->setSevereWeatherTypes({QStringLiteral("hail")});
    settings->setSleepMinute(5);
    QSignalSpy water(settings.get(), &AppSettings::waterTodayCountChanged);
    QStringList order;
    recordChanges(*settings, order);

    settings->resetNotificationDefaults();
    EXPECT_EQ(order, QString::fromLatin1("weatherAlertsEnabled weatherCheckMinutes weatherNotifyHours "
                                         "severeWeatherTypes rainToday rainHour rainThreshold rainProbability "
                                         "deviceAlertsEnabled lowBatteryAlert lowBatteryThreshold fullChargeAlert "
                                         "fullChargeThreshold highCPUAlert highCPUThreshold storageAlert "
                                         "storageThresholdGB networkAlert dailyCareEnabled waterReminder "
                                         "waterIntervalMinutes waterDailyGoal waterStartHour waterEndHour "
                                         "waterTodayCount sitReminder sitIntervalMinutes sleepReminder sleepHour "
                                         "sleepMinute")
                         .split(u' '));
    // A second reset finds nothing left to change and still publishes, which is why the water
    // counter has announced itself twice.
    settings->resetNotificationDefaults();
    EXPECT_EQ(water.count(), 2);
    EXPECT_EQ(stored(QStringLiteral("waterTodayCount")), QVariant(qint64(0)));
    EXPECT_EQ(stored(QStringLiteral("sleepMinute")), QVariant(qint64(30)));
    QStringList severe = settings->severeWeatherTypeList();
    EXPECT_EQ(severe, (QStringList{"cold", "heat", "other", "rain", "thunder", "wind"}));
    // The stored order of a set is not fixed, so the list is sorted before it is compared with the
    // six kinds in memory.
    QStringList storedSevere =
        PreferenceValue<QStringList>::fromStored(stored(QStringLiteral("severeWeatherTypes"))).value();
    storedSevere.sort();
    EXPECT_EQ(storedSevere, severe);
    // Launch at login belongs to the general reset. This reset must leave it on.
    EXPECT_TRUE(launchAtLogin.isEnabled());
    // Each row is back at the value a fresh store would load.
    auto fresh = std::make_unique<AppSettings>(*prefs, QStringLiteral("none."),
                                               AppSettingsEnvironment{standard.domain.get(), &clock, &launchAtLogin});
    // Covers the 27 rows not checked one by one above. The comparison store uses a prefix with
    // nothing stored under it and so reports pure defaults, while the key check shows that the
    // reset wrote its rows and did not just drop them.
    for (const char *name : {"weatherAlertsEnabled",
                             "weatherCheckMinutes",
                             "weatherNotifyHours",
                             "rainToday",
                             "rainHour",
                             "rainThreshold",
                             "rainProbability",
                             "deviceAlertsEnabled",
                             "lowBatteryAlert",
                             "lowBatteryThreshold",
                             "fullChargeAlert",
                             "fullChargeThreshold",
                             "highCPUAlert",
                             "highCPUThreshold",
                             "storageAlert",
                             "storageThresholdGB",
                             "networkAlert",
                             "dailyCareEnabled",
                             "waterReminder",
                             "waterIntervalMinutes",
                             "waterDailyGoal",
                             "waterStartHour",
                             "waterEndHour",
                             "sitReminder",
                             "sitIntervalMinutes",
                             "sleepReminder",
                             "sleepHour"}) {
        EXPECT_EQ(settings->property(name), fresh->property(name)) << name;
        EXPECT_TRUE(prefs->contains(QStringLiteral("tulnar.") + QLatin1String(name))) << name;
    }
}

TEST_F(AppSettingsTest, LauncherListOperations)
{
    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::launchedAppPathsChanged);
    // The path is trimmed before it is stored. The two calls after it are refused, one for being
    // blank and one for naming the same path once trimmed.
    EXPECT_TRUE(settings->addLauncherApp(QStringLiteral(" /usr/share/applications/a.desktop\n")));
    EXPECT_EQ(stored(QStringLiteral("launchedAppPaths")), strings({"/usr/share/applications/a.desktop"}));
    EXPECT_FALSE(settings->addLauncherApp(QStringLiteral("   ")));
    EXPECT_FALSE(settings->addLauncherApp(QStringLiteral("\t/usr/share/applications/a.desktop ")));
    // Canonically equivalent spellings are one path, and so is the folder
    // spelled with a "/" at its end.
    EXPECT_TRUE(settings->addLauncherApp(QStringLiteral("/apps/Caf\u00e9")));
    // The same letter written as a base letter and a combining accent. The strings differ in their
    // units, so a plain comparison would list the folder twice.
    EXPECT_FALSE(settings->addLauncherApp(QStringLiteral("/apps/Cafe\u0301")));
    EXPECT_FALSE(settings->addLauncherApp(QStringLiteral("/apps/Caf\u00e9/")));
    // Two of the six calls added a path, and the four refused ones stayed silent.
    EXPECT_EQ(changed.count(), 2);

    QStringList five;
    for (int i = 0; i < 5; ++i)
        five.append(QStringLiteral("/p%1").arg(i));
    struct Move {
        const char *path;
        int direction;
        QStringList expected;
    };
    // The direction is a distance, and the entry changes places with the one it lands on. Moving
    // "/p0" by 3 swaps it with "/p3" and leaves "/p1" and "/p2" where they are. A distance past
    // the end stops at the last place, so 10 swaps "/p0" with "/p4". The first three rows change
    // nothing: two entries already at the edge and an unknown path.
    const Move moves[] = {
        {"/p0", -1, five},
        {"/p4", 1, five},
        {"/nope", 1, five},
        {"/p0", 3, {"/p3", "/p1", "/p2", "/p0", "/p4"}},
        {" /p0 ", 10, {"/p4", "/p1", "/p2", "/p3", "/p0"}},
        {"/p2", -1, {"/p0", "/p2", "/p1", "/p3", "/p4"}},
    };
    for (const Move &m : moves) {
        settings->setLaunchedAppPaths(five);
        // Drops the signal of the assignment just above, so the count belongs to the move alone.
        changed.clear();
        settings->moveLauncherApp(QLatin1String(m.path), m.direction);
        EXPECT_EQ(settings->launchedAppPaths(), m.expected) << m.path << " " << m.direction;
        EXPECT_EQ(changed.count(), m.expected == five ? 0 : 1) << m.path << " " << m.direction;
    }

    // Removing a path that is not there still publishes and writes.
    changed.clear();
    settings->removeLauncherApp(QStringLiteral("/nope"));
    EXPECT_EQ(changed.count(), 1);
    // Works on the result of the last row above, with "/p2" in second place. The path given is
    // trimmed before it is looked for.
    settings->removeLauncherApp(QStringLiteral(" /p2\n"));
    EXPECT_EQ(settings->launchedAppPaths(), (QStringList{"/p0", "/p1", "/p3", "/p4"}));

    QStringList full;
    for (int i = 0; i < AppSettings::maxLauncherApps; ++i)
        full.append(QStringLiteral("/f%1").arg(i));
    settings->setLaunchedAppPaths(full);
    // The list is at its limit, so a new path is refused. Removing one entry makes room, and the
    // next path is added at the end.
    EXPECT_FALSE(settings->addLauncherApp(QStringLiteral("/new")));
    settings->removeLauncherApp(QStringLiteral("/f0"));
    EXPECT_TRUE(settings->addLauncherApp(QStringLiteral("/new")));
    EXPECT_EQ(settings->launchedAppPaths().last(), QStringLiteral("/new"));

    settings->setLaunchedAppPaths({QStringLiteral(" /a "), QStringLiteral("/a"), QString(), QStringLiteral("/b")});
    // The predicate says which paths to keep and turns down "/b". What is stored afterwards is a
    // single "/a", with the spaces, the repeat and the empty entry gone.
    settings->cleanLauncherApps([](const QString &p) { return p != QStringLiteral("/b"); });
    EXPECT_EQ(stored(QStringLiteral("launchedAppPaths")), strings({"/a"}));
    QTemporaryDir existing;
    settings->setLaunchedAppPaths({existing.path(), existing.path() + QStringLiteral("/missing")});
    // Without a predicate a path is kept if it exists on disk, so the missing entry goes and the
    // temporary folder stays.
    settings->cleanLauncherApps();
    EXPECT_EQ(settings->launchedAppPaths(), QStringList{existing.path()});
}

// A pinned file spelled with a repeated "/" (scanned in a data folder named with
// a trailing slash), with "." or ".." names, and spelled in its clean form is
// one pin: it is listed and found as added, pinning it again adds nothing, and
// unpinning removes it. Reading the list writes nothing back.
TEST_F(AppSettingsTest, PinsInAnySpellingAreTheFileTheyName)
{
    struct Case {
        const char *stored;
        const char *scanned;
    };
    // The odd spelling is sometimes the stored one and sometimes the scanned one, so both sides
    // have to be brought to one form before they are compared.
    const Case cases[] = {
        {"/usr/share//applications/xterm.desktop", "/usr/share/applications/xterm.desktop"},
        {"/usr/local/share///applications/kde/a.desktop", "/usr/local/share/applications/kde/a.desktop"},
        {"//usr/share/applications/b.desktop", "/usr/share/applications/b.desktop"},
        {"/usr/share/applications/c.desktop", "/usr/share//applications/c.desktop"},
        {"/usr/share/./applications/d.desktop", "/usr/share/applications/d.desktop"},
        {"/usr/share/applications/e.desktop", "/usr/./share/applications/./e.desktop"},
        {"/./usr/share/applications/f.desktop", "/usr/share/applications/f.desktop"},
        {"/usr/share/applications/kde/../g.desktop", "/usr/share/applications/g.desktop"},
        {"/opt/apps/Tool/", "/opt/apps/Tool"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString scanned = QString::fromLatin1(c.scanned);
        store(QStringLiteral("launchedAppPaths"), strings({c.stored}));
        auto settings = make();
        ASSERT_EQ(settings->launchedAppPaths().size(), 1);
        EXPECT_EQ(settings->launchedAppPaths().first(), QDir::cleanPath(scanned)) << "listed in its clean form";
        // The check gets the scanned spelling as it is, so callers need not clean a path before
        // asking whether it is pinned.
        EXPECT_TRUE(AppSettings::holdsLauncherPath(settings->launchedAppPaths(), scanned));
        EXPECT_FALSE(settings->addLauncherApp(scanned));
        // Has to come before the removal, which writes the list. Up to here, loading, looking up
        // and the refused pin have left the stored spelling alone.
        EXPECT_EQ(stored(QStringLiteral("launchedAppPaths")), strings({c.stored})) << "left as it was stored";
        settings->removeLauncherApp(scanned);
        EXPECT_TRUE(settings->launchedAppPaths().isEmpty());
    }
}

TEST_F(AppSettingsTest, QuickNoteSavesOnceAfterTheLastEdit)
{
    auto settings = make();
    QSignalSpy savedAt(settings.get(), &AppSettings::quickNoteSavedAtChanged);
    // The three edits come at 0, 100 and 200 ms, and each starts the wait of 350 ms again. The
    // save is therefore due at 550 ms: nothing is written at 549 and everything at 550.
    settings->updateQuickNoteContent(QStringLiteral("a"), QByteArray("{\\rtf1 a}"));
    clock.advance(100ms);
    settings->updateQuickNoteContent(QStringLiteral("ab"), std::nullopt);
    clock.advance(100ms);
    settings->updateQuickNoteContent(QStringLiteral("abc"), QByteArray("{\\rtf1 abc}"));
    clock.advance(349ms);
    EXPECT_EQ(savedAt.count(), 0);
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.quickNoteText")));
    clock.advance(1ms);
    EXPECT_EQ(savedAt.count(), 1);
    EXPECT_EQ(settings->quickNoteSavedAt(), clock.now());
    EXPECT_EQ(stored(QStringLiteral("quickNoteText")), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(stored(QStringLiteral("quickNoteRTF")), QVariant(QByteArray("{\\rtf1 abc}")));
    // The time is stored as seconds since the epoch in a floating-point number, with the
    // milliseconds as its fraction.
    EXPECT_EQ(stored(QStringLiteral("quickNoteSavedAt")), QVariant(double(clock.now().toMSecsSinceEpoch()) / 1000.0));
    // Far beyond the delay and still one save, so the timer does not repeat.
    clock.advance(10s);
    EXPECT_EQ(savedAt.count(), 1);

    // An immediate save does not cancel the pending one; no rich text removes the stored RTF.
    settings->updateQuickNoteContent(QString(), std::nullopt);
    settings->saveQuickNote();
    clock.advance(350ms);
    // One save from the first part, one made at once by saveQuickNote(), and the pending one that
    // still fires after 350 ms.
    EXPECT_EQ(savedAt.count(), 3);
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.quickNoteRTF")));
    // An empty note is stored as an empty text, unlike the rich text, whose key is removed when
    // there is none.
    EXPECT_EQ(stored(QStringLiteral("quickNoteText")), QVariant(QString()));

    // Style flags write the whole record at once and nothing else.
    settings->setQuickNoteBold(true);
    settings->setQuickNoteItalic(true);
    EXPECT_EQ(QuickNotePersistence::loadStyle(*prefs, QStringLiteral("tulnar.")), (QuickNoteStyle{true, true, false}));
    // Writing the style does not count as saving the note, so the time of the last save is left
    // alone.
    EXPECT_EQ(savedAt.count(), 3);

    settings.reset();
    auto again = make();
    EXPECT_EQ(again->quickNoteText(), QString());
    EXPECT_EQ(again->quickNoteRichTextData(), std::nullopt);
    EXPECT_TRUE(again->quickNoteBold());
    EXPECT_TRUE(again->quickNoteItalic());
    EXPECT_FALSE(again->quickNoteUnderline());
    EXPECT_EQ(again->quickNoteSavedAt(), clock.now());
}

TEST_F(AppSettingsTest, PendingQuickNoteIsDroppedWithTheStoreButFlushedOnQuit)
{
    auto settings = make();
    settings->updateQuickNoteContent(QStringLiteral("lost"), std::nullopt);
    settings.reset();
    // Well past the delay. If the timer had outlived its store, the lost note would be written
    // now.
    clock.advance(1s);
    EXPECT_FALSE(prefs->contains(QStringLiteral("tulnar.quickNoteText")));

    // SIGTERM takes the application's normal quit path; the note typed just
    // before reaches the file itself, not only the domain in memory.
    UnixSignalWatcher watcher;
    QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, qApp, [] { QCoreApplication::quit(); });
    settings = make();
    settings->updateQuickNoteContent(QStringLiteral("typed just before quitting"), std::nullopt);
    // Waits for the event loop to start, because a quit requested before exec() has no effect and
    // the loop would then not end.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QCoreApplication::exec();
    EXPECT_FALSE(settings->hasPendingQuickNoteSave());
    // A second domain on the same folder has to read the file, so it cannot be satisfied by what
    // the first one holds in memory.
    PreferencesDomain onDisk(prefs.dir.path());
    EXPECT_EQ(onDisk.storedObject(QStringLiteral("tulnar.quickNoteText")),
              QVariant(QStringLiteral("typed just before quitting")));

    // With nothing pending, quitting saves nothing.
    QSignalSpy savedAt(settings.get(), &AppSettings::quickNoteSavedAtChanged);
    settings->flushPendingQuickNote();
    EXPECT_EQ(savedAt.count(), 0);
}

TEST_F(AppSettingsTest, LyricsPaneOriginAssignsInObserverFriendlyOrder)
{
    auto settings = make();
    QStringList order;
    // The flag's handler records the value it finds, which makes the order of flag and coordinates
    // visible in one list.
    QObject::connect(settings.get(), &AppSettings::lyricsPaneOriginXChanged, [&] { order.append("x"); });
    QObject::connect(settings.get(), &AppSettings::lyricsPaneOriginYChanged, [&] { order.append("y"); });
    QObject::connect(settings.get(), &AppSettings::lyricsPaneHasCustomOriginChanged,
                     [&] { order.append(settings->lyricsPaneHasCustomOrigin() ? "on" : "off"); });
    // Saving sets x and y before turning the flag on, so whoever reacts to the flag finds the
    // whole new position. Resetting turns the flag off before the coordinates go back, so zeros
    // set by the reset are not taken for a chosen place. The position 0, 0 equals the reset values
    // and is announced all the same.
    settings->saveLyricsPaneOrigin(0, 0);
    settings->resetLyricsPaneOrigin();
    EXPECT_EQ(order, (QStringList{"x", "y", "on", "off", "x", "y"}));
    EXPECT_EQ(stored(QStringLiteral("lyricsPaneHasCustomOrigin")), QVariant(false));
    EXPECT_EQ(stored(QStringLiteral("lyricsPaneOriginX")), QVariant(0.0));
    EXPECT_EQ(stored(QStringLiteral("lyricsPaneOriginY")), QVariant(0.0));
}

} // namespace

namespace {

// Launch at login is the autostart entry, shown to pages as a property of the
// store: announced when the entry's state changes, and by the general reset.
TEST_F(AppSettingsTest, LaunchAtLoginFollowsTheAutostartEntry)
{
    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::launchAtLoginChanged);
    EXPECT_FALSE(settings->launchAtLogin());
    // Written the way a page would do it, through the property. The entry file appears at once, so
    // there is no separate copy of this setting to keep in step.
    ASSERT_TRUE(settings->setProperty("launchAtLogin", true));
    EXPECT_TRUE(QFileInfo::exists(launchAtLogin.entryPath()));
    EXPECT_TRUE(settings->launchAtLogin());
    // Repeating the present state is silent here, unlike the ordinary settings, which publish on
    // every assignment. The same holds for the second reset below, when the entry is already gone.
    settings->setLaunchAtLogin(true);
    EXPECT_EQ(changed.count(), 1);
    settings->resetGeneralDefaults();
    EXPECT_FALSE(QFileInfo::exists(launchAtLogin.entryPath()));
    EXPECT_EQ(changed.count(), 2);
    settings->resetGeneralDefaults();
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
