#include "App/GlobalHotKeys.h"
#include "App/TulnHotKeys.h"
#include "Services/HotKeys/HotKeyRegistry.h"
#include "Services/Settings/IslandSettingsNotice.h"
#include "Stores/AppMonitors.h"
#include "Stores/AppState.h"
#include "Stores/NotificationCoordinator.h"
#include "Theme/BrandIdentity.h"
#include "support/DecimalCommaLocale.h"
#include "support/EventLoop.h"
#include "support/FakeLinkOpener.h"
#include "support/Keyboard.h"
#include "support/ManualClock.h"
#include "support/QmlPage.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings page writes "AppleLanguages" into the standard domain and switches
// the autostart entry, both found through XDG_CONFIG_HOME: this program points it
// at a temporary folder, so nothing reaches the user's files.
class ConfigHomeInTemp : public ::testing::Environment {
public:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit()); }
    QTemporaryDir m_dir;
};
const auto *const kConfigHome = ::testing::AddGlobalTestEnvironment(new ConfigHomeInTemp);

// The page as the main window shows it, over an application state on temporary
// preferences, tall enough that every control is on screen.
struct SettingsPageFixture {
    TempPreferences prefs;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*prefs, clock);
    HotKeyRegistry hotKeys{*prefs, nullptr};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QmlPage> page;

    SettingsPageFixture() { load(); }

    AppSettings &settings() const { return appState->settings(); }
    PreferencesDomain &standard() const { return PreferencesDomain::standard(); }

    void load()
    {
        page.reset();
        engine = std::make_unique<QQmlEngine>();
        GlobalHotKeys::attach(*engine, hotKeys);
        page = std::make_unique<QmlPage>(
            *engine, QStringLiteral("Views/Settings/GeneralSettingsView.qml"),
            QVariantMap{{QStringLiteral("appState"), QVariant::fromValue(appState.get())},
                        {QStringLiteral("appSettings"), QVariant::fromValue(&appState->settings())}},
            QSize(1022, 2400));
    }
    // A restart: the page, the state and the preferences go, and come back from the file.
    void restart()
    {
        page.reset();
        engine.reset();
        appState.reset();
        prefs.reopen();
        appState = makeQuietAppState(*prefs, clock);
        load();
    }

    QVariant stored(const char *name) { return prefs->storedObject(QStringLiteral("tulnar.") + name); }
    QQuickItem *row(const char *name) const { return page->find(QLatin1String(name)); }

    void pick(const char *rowName, const QString &label) const
    {
        QQuickItem *segment = QmlPage::textIn(page->find(QLatin1String(rowName), QStringLiteral("segments")), label);
        ASSERT_TRUE(segment) << rowName << " " << label.toStdString();
        page->click(segment);
    }
    void toggle(const char *rowName) const
    {
        QQuickItem *toggle = page->find(QLatin1String(rowName), QStringLiteral("toggleSwitch"));
        ASSERT_TRUE(toggle) << rowName;
        page->click(toggle);
    }
    // Presses the slider's thumb and drags it by `dx` in steps of 10 px.
    void drag(const char *rowName, int dx) const
    {
        QQuickItem *knob = page->find(QLatin1String(rowName), QStringLiteral("sliderKnob"));
        ASSERT_TRUE(knob) << rowName;
        QPoint at = page->centreOf(knob);
        QTest::mousePress(page->view.get(), Qt::LeftButton, {}, at);
        for (int moved = 0; moved != dx; moved += dx > 0 ? 10 : -10) {
            at.rx() += dx > 0 ? 10 : -10;
            QTest::mouseMove(page->view.get(), at);
        }
        QTest::mouseRelease(page->view.get(), Qt::LeftButton, {}, at);
    }
    QString valueText(const char *rowName) const
    {
        return page->find(QLatin1String(rowName), QStringLiteral("valueText"))->property("text").toString();
    }
    QVariant selection(const char *rowName) const
    {
        return page->find(QLatin1String(rowName), QStringLiteral("segments"))->property("selection");
    }
    bool isOn(const char *rowName) const
    {
        return page->find(QLatin1String(rowName), QStringLiteral("toggleSwitch"))->property("isOn").toBool();
    }
};

// One click on each picker and switch of the page stores its key at once, as the
// value the store keeps.
TEST(GeneralSettingsView, EachControlWritesItsKeyAtOnce)
{
    SettingsPageFixture f;
    ASSERT_TRUE(f.page->view->errors().isEmpty());
    EXPECT_EQ(f.page->find(QStringLiteral("pageTitle"))->property("text"), QStringLiteral("通用设置"));

    struct Pick {
        const char *row;
        const char *label;
        const char *key;
        QVariant value;
    };
    const Pick picks[] = {
        {"fontRow", "系统字体", "useSystemFont", true},
        {"languageRow", "English", "languageCode", "en"},
        {"expandSpeedRow", "非常快", "expandSpeed", "fast"},
        {"bounceLevelRow", "弹动", "bounceLevel", "bouncy"},
        {"expandModeRow", "点击展开", "expandMode", "click"},
        {"guideModeRow", "一次", "guideMode", "once"},
        {"frontAppInfoModeRow", "占用内存", "frontAppInfoMode", "memory"},
        {"hapticModeRow", "连续", "hapticMode", "continuous"},
        {"backgroundStyleRow", "毛玻璃", "backgroundStyle", "blur"},
        {"multiDisplayStrategyRow", "仅内建屏", "multiDisplayStrategy", "builtIn"},
    };
    for (const Pick &p : picks) {
        SCOPED_TRACE(p.row);
        f.pick(p.row, QString::fromUtf8(p.label));
        EXPECT_EQ(f.stored(p.key), p.value);
        EXPECT_EQ(f.selection(p.row), p.value) << "the segments show the new value";
    }

    struct Flip {
        const char *row;
        const char *key;
        bool to;
    };
    const Flip flips[] = {
        {"hideMenuBarIconRow", "hideMenuBarIcon", true}, {"islandEnabledRow", "islandEnabled", false},
        {"customIconsRow", "customIconsEnabled", true},  {"showPinButtonRow", "showPinButton", false},
        {"frontAppLinkRow", "frontAppLink", true},       {"hideOnFullscreenRow", "hideOnFullscreen", false},
    };
    for (const Flip &flip : flips) {
        SCOPED_TRACE(flip.row);
        f.toggle(flip.row);
        EXPECT_EQ(f.stored(flip.key), QVariant(flip.to));
        EXPECT_EQ(f.isOn(flip.row), flip.to);
    }

    // Launch at login is the autostart entry, kept by no key of the store.
    f.toggle("launchAtLoginRow");
    EXPECT_TRUE(f.settings().launchAtLogin());
    EXPECT_TRUE(f.isOn("launchAtLoginRow"));
    f.toggle("launchAtLoginRow");
    EXPECT_FALSE(f.settings().launchAtLogin());
}

// A slider stores every position the thumb passes, unrounded; only its label is
// rounded. The labels keep their format at both ends of each range, with a
// decimal point also for a user whose locale writes a comma.
TEST(GeneralSettingsView, SlidersWriteEveryPositionAndLabelTheirEnds)
{
    SettingsPageFixture f;
    QList<double> written;
    QObject::connect(&f.settings(), &AppSettings::islandWidthOffsetChanged,
                     [&] { written << f.settings().islandWidthOffset(); });
    f.drag("islandWidthOffsetRow", 30);
    ASSERT_GE(written.size(), 3);
    for (qsizetype i = 1; i < written.size(); ++i)
        EXPECT_GT(written[i], written[i - 1]) << "each step a new value";
    EXPECT_NE(written.last(), std::round(written.last())) << "stored as the thumb gives it";
    EXPECT_EQ(f.stored("islandWidthOffset"), QVariant(written.last()));

    struct End {
        const char *row;
        const char *setting;
        double value;
        const char *text;
    };
    const End ends[] = {
        {"islandWidthOffsetRow", "islandWidthOffset", -40, "-40"},
        {"islandWidthOffsetRow", "islandWidthOffset", 0, "+0"},
        {"islandWidthOffsetRow", "islandWidthOffset", 12.6, "+13"},
        {"islandHeightOffsetRow", "islandHeightOffset", 40, "+40"},
        {"hoverDelayRow", "hoverDelay", 0.05, "0.05s"},
        {"hoverDelayRow", "hoverDelay", 2.0, "2.00s"},
        {"dwellSecondsRow", "dwellSeconds", 0.5, "0.5s"},
        {"dwellSecondsRow", "dwellSeconds", 5.0, "5.0s"},
    };
    // Without localedef on the machine the labels are checked in the C locale alone.
    const DecimalCommaLocale german;
    for (const End &end : ends) {
        SCOPED_TRACE(end.text);
        f.settings().setProperty(end.setting, end.value);
        EXPECT_EQ(f.valueText(end.row), QLatin1String(end.text));
    }
}

// The store announces every assignment, the page only real changes: switching
// the island or the tray icon posts the notice once per change, a re-tapped
// segment writes nothing, and the language is mirrored only when it changes.
TEST(GeneralSettingsView, OnlyRealChangesPostTheNoticeOrWriteTheLanguage)
{
    SettingsPageFixture f;
    QSignalSpy posts(&IslandSettingsNotice::defaultCenter(), &IslandSettingsNotice::tulnIslandSettingsChanged);
    QSignalSpy languageAnnounced(&f.settings(), &AppSettings::languageCodeChanged);

    f.pick("languageRow", QStringLiteral("简体中文"));
    f.pick("expandSpeedRow", QStringLiteral("适中"));
    EXPECT_EQ(languageAnnounced.count(), 0) << "the segment already shown";
    EXPECT_FALSE(f.prefs->contains(QStringLiteral("tulnar.languageCode")));
    EXPECT_FALSE(f.prefs->contains(QStringLiteral("tulnar.expandSpeed")));

    f.toggle("islandEnabledRow");
    f.toggle("islandEnabledRow");
    EXPECT_EQ(posts.count(), 2);
    // Assigned from elsewhere with the value it holds: announced, not posted.
    f.settings().setIslandEnabled(true);
    f.settings().setHideMenuBarIcon(false);
    EXPECT_EQ(posts.count(), 2);
    f.toggle("hideMenuBarIconRow");
    EXPECT_EQ(posts.count(), 3);

    f.pick("languageRow", QStringLiteral("English"));
    EXPECT_EQ(f.standard().storedObject(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"en"});
    f.pick("languageRow", QStringLiteral("简体中文"));
    EXPECT_EQ(f.standard().storedObject(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"zh-Hans"});
    EXPECT_EQ(posts.count(), 3) << "the language posts nothing";
}

// "重置" puts the page's settings back (the store's reset picks the slow speed)
// and runs each hook once for what it changed; the shortcut, the modules and
// the compact icons stay. Pressed again, with nothing left to change, it posts
// nothing and leaves "AppleLanguages" alone.
TEST(GeneralSettingsView, ResetRestoresTheDefaultsAndRunsEachHookOncePerChange)
{
    SettingsPageFixture f;
    f.hotKeys.setShortcut(TulnHotKeys::toggleIsland, Qt::ControlModifier | Qt::AltModifier | Qt::Key_K);
    f.settings().setEnabledModules({IslandModuleID::todos});
    f.pick("languageRow", QStringLiteral("English"));
    f.toggle("islandEnabledRow");
    f.toggle("hideMenuBarIconRow");
    f.toggle("launchAtLoginRow");
    f.pick("guideModeRow", QStringLiteral("持续"));
    f.drag("dwellSecondsRow", 40);
    QSignalSpy posts(&IslandSettingsNotice::defaultCenter(), &IslandSettingsNotice::tulnIslandSettingsChanged);

    f.page->click(f.row("resetButton"));
    EXPECT_EQ(posts.count(), 2) << "the island and the tray icon";
    EXPECT_EQ(f.standard().storedObject(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"zh-Hans"});
    EXPECT_EQ(f.stored("languageCode"), QVariant(QStringLiteral("zh-Hans")));
    EXPECT_EQ(f.stored("islandEnabled"), QVariant(true));
    EXPECT_EQ(f.stored("hideMenuBarIcon"), QVariant(false));
    EXPECT_EQ(f.stored("guideMode"), QVariant(QStringLiteral("off")));
    EXPECT_EQ(f.stored("dwellSeconds"), QVariant(1.0));
    EXPECT_EQ(f.stored("expandSpeed"), QVariant(QStringLiteral("slow")));
    EXPECT_FALSE(f.settings().launchAtLogin());
    // The page shows the restored values.
    EXPECT_EQ(f.selection("languageRow"), QVariant(QStringLiteral("zh-Hans")));
    EXPECT_TRUE(f.isOn("islandEnabledRow"));
    EXPECT_FALSE(f.isOn("launchAtLoginRow"));
    EXPECT_EQ(f.valueText("dwellSecondsRow"), QStringLiteral("1.0s"));
    // Untouched by the reset.
    EXPECT_EQ(f.hotKeys.shortcut(TulnHotKeys::toggleIsland),
              QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
    EXPECT_EQ(f.settings().enabledModules(), QSet<IslandModuleID>{IslandModuleID::todos});

    f.standard().set(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("marker")});
    f.page->click(f.row("resetButton"));
    EXPECT_EQ(posts.count(), 2);
    EXPECT_EQ(f.standard().storedObject(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"marker"});
}

// What the page wrote is what the next start shows.
// A help row is a Tab stop of its own: Return on it opens its page, as a click does.
TEST(GeneralSettingsView, TheKeyboardOpensAHelpLink)
{
    SettingsPageFixture f;
    FakeLinkOpener opener;
    QQuickWindow &window = *f.page->view;
    ASSERT_TRUE(Keyboard::activate(window));
    ASSERT_TRUE(Keyboard::tabTo(window, f.page->find(QStringLiteral("helpSupport"))));
    Keyboard::press(window, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !opener.opened().isEmpty(); }));
    EXPECT_EQ(opener.opened(), QStringList{BrandLinks::support.toString()});
}

TEST(GeneralSettingsView, RestartShowsTheStoredValues)
{
    SettingsPageFixture f;
    f.pick("fontRow", QStringLiteral("系统字体"));
    f.pick("bounceLevelRow", QStringLiteral("轻微"));
    f.pick("multiDisplayStrategyRow", QStringLiteral("仅主屏"));
    f.toggle("frontAppLinkRow");
    f.toggle("showPinButtonRow");
    f.drag("hoverDelayRow", 20);
    const double delay = f.settings().hoverDelay();

    f.restart();
    EXPECT_EQ(f.selection("fontRow"), QVariant(true));
    EXPECT_EQ(f.selection("bounceLevelRow"), QVariant(QStringLiteral("light")));
    EXPECT_EQ(f.selection("multiDisplayStrategyRow"), QVariant(QStringLiteral("main")));
    EXPECT_TRUE(f.isOn("frontAppLinkRow"));
    EXPECT_FALSE(f.isOn("showPinButtonRow"));
    EXPECT_EQ(f.settings().hoverDelay(), delay);
    EXPECT_EQ(f.page->find(QStringLiteral("hoverDelayRow"), QStringLiteral("slider"))->property("value").toDouble(),
              delay);
}

// "试验通知" puts the test notice in the pill; it leaves 10 s after the last press.
TEST(GeneralSettingsView, TestNoticeShowsInThePillForTenSeconds)
{
    SettingsPageFixture f;
    AppMonitors &monitors = *f.appState->monitors();
    const auto pill = [&] { return monitors.resolveCompactContent(f.clock.now()); };
    const IslandCompactContent shown =
        IslandCompactContent::highPriorityNotice(QStringLiteral("试验通知 · 灵动岛通知链路正常"));

    f.page->click(f.row("testNoticeButton"));
    EXPECT_EQ(pill(), shown);
    f.clock.advanceSeconds(6);
    f.page->click(f.row("testNoticeButton"));
    EXPECT_EQ(f.appState->notifications()->pendingNotices().size(), 1);
    f.clock.advanceSeconds(9.9);
    EXPECT_EQ(pill(), shown);
    f.clock.advanceSeconds(0.1);
    EXPECT_NE(pill(), shown);
    EXPECT_TRUE(f.appState->notifications()->pendingNotices().isEmpty());
}

// The recorder takes the next key with Ctrl, Alt or Super into the registry and
// refuses a bare key or Shift alone with a message, keeping the shortcut.
TEST(GeneralSettingsView, ShortcutRecorderRecordsAndRefusesKeysWithoutAModifier)
{
    SettingsPageFixture f;
    QQuickItem *recorder = f.row("hotKeyRecorder");
    QQuickItem *message = f.row("hotKeyMessage");
    const auto shown = [&] {
        return f.page->find(QStringLiteral("hotKeyRecorder"), QStringLiteral("shortcutText"))->property("title");
    };
    EXPECT_EQ(shown(), QStringLiteral("Shift+Super+I"));
    QQuickView *window = f.page->view.get();

    f.page->click(recorder);
    ASSERT_TRUE(recorder->property("recording").toBool());
    QTest::keyClick(window, Qt::Key_K);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->property("text").toString().contains(QStringLiteral("Ctrl、Alt 或 Super")));
    QTest::keyClick(window, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(f.hotKeys.shortcut(TulnHotKeys::toggleIsland), TulnHotKeys::toggleIsland.defaultShortcut);
    EXPECT_TRUE(recorder->property("recording").toBool()) << "still waiting for a usable key";

    // A modifier alone waits for the key; then the whole combination is recorded.
    QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(recorder->property("recording").toBool());
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.hotKeys.shortcut(TulnHotKeys::toggleIsland),
              QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
    EXPECT_FALSE(recorder->property("recording").toBool());
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(shown(), QStringLiteral("Ctrl+Alt+K"));

    // Escape gives up and keeps what is recorded.
    f.page->click(recorder);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(recorder->property("recording").toBool());
    EXPECT_EQ(shown(), QStringLiteral("Ctrl+Alt+K"));
}

} // namespace
