/*
 * Drives a HotKeyRegistry over temporary preferences, first with real key grabs on a private X
 * server and then without any grab. In the X tests a handler is added, the factory supplies the
 * grab, xdotool presses the keys, and sync() lets the grab read them so that the handlers run. The
 * other tests pass nullptr as the factory and look only at the shortcut in force and at what is
 * stored.
 */
#include "Services/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKey/XcbGlobalHotKey.h"
#include "support/TempPreferences.h"
#include "support/XvfbSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QKeyCombination kShiftSuperI(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I);
const QKeyCombination kCtrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
// The second field is the default, in force until something readable is stored under "hotKeys."
// plus the name.
constexpr HotKeyName kName{"testToggle", QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I)};

class HotKeyRegistryXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = XvfbSession::start({.windowManager = false});
        // Skipping in SetUp also keeps the test body from running, so the bodies can use registry
        // without checking it.
        if (!x)
            GTEST_SKIP() << "no Xvfb";
        // The registry owns the grab it is given. The raw pointer kept in grab is borrowed, and is
        // valid only while the registry holds that object.
        registry = std::make_unique<HotKeyRegistry>(*preferences, [this] {
            auto hotKey = std::make_unique<XcbGlobalHotKey>(x->display());
            grab = hotKey.get();
            return hotKey;
        });
    }

    // Types with xdotool, then lets the registry's grab read what the server sent.
    void type(const char *keys)
    {
        ASSERT_EQ(x->run(QStringLiteral("xdotool"), {"key", keys}), 0);
        grab->sync();
    }

    // Members are destroyed from the last to the first: the registry goes before the preferences
    // it refers to, and the X session goes last.
    std::unique_ptr<XvfbSession> x;
    TempPreferences preferences;
    XcbGlobalHotKey *grab = nullptr;
    std::unique_ptr<HotKeyRegistry> registry;
};

TEST_F(HotKeyRegistryXTest, EveryHandlerFollowsTheRecordedShortcut)
{
    int first = 0, second = 0;
    registry->addKeyUpHandler(kName, [&] { ++first; });
    registry->addKeyUpHandler(kName, [&] { ++second; });
    ASSERT_TRUE(grab);

    type("shift+super+i");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    registry->setShortcut(kName, kCtrlAltK);
    type("shift+super+i"); // the old key is let go
    EXPECT_EQ(first, 1);
    type("ctrl+alt+k");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);

    registry->clearShortcut(kName);
    type("ctrl+alt+k");
    type("shift+super+i");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(registry->shortcut(kName), std::nullopt);
}

TEST_F(HotKeyRegistryXTest, AKeyHeldElsewhereIsStillRecorded)
{
    // Bound before the registry asks. X gives a key combination to one client at a time, so the
    // registry's own grab of it must fail.
    XcbGlobalHotKey other(x->display());
    ASSERT_TRUE(other.bind(kCtrlAltK));
    int fired = 0;
    registry->addKeyUpHandler(kName, [&] { ++fired; });

    registry->setShortcut(kName, kCtrlAltK);
    EXPECT_EQ(registry->shortcut(kName), kCtrlAltK);
    EXPECT_EQ(preferences->storedObject("hotKeys.testToggle"), QVariant("Ctrl+Alt+K"));

    QSignalSpy otherReleased(&other, &GlobalHotKey::released);
    type("ctrl+alt+k");
    // type() syncs only the registry's grab; this second one has to read its events itself.
    other.sync();
    EXPECT_EQ(otherReleased.size(), 1); // the other client keeps its key
    type("shift+super+i");
    EXPECT_EQ(fired, 0);
}

TEST(HotKeyRegistry, RecordedChoicesSurviveARestart)
{
    TempPreferences preferences;
    {
        HotKeyRegistry registry(*preferences, nullptr);
        QSignalSpy changed(&registry, &HotKeyRegistry::shortcutChanged);
        EXPECT_EQ(registry.shortcut(kName), kShiftSuperI);
        registry.setShortcut(kName, kCtrlAltK);
        registry.setShortcut(kName, kCtrlAltK);
        EXPECT_EQ(changed.size(), 1); // only a change of the shortcut in force is announced
        EXPECT_EQ(changed.first().first().toString(), "testToggle");
    }
    // The inner scope has already ended the registry, which refers to these preferences, before
    // they are reopened.
    preferences.reopen();
    {
        HotKeyRegistry registry(*preferences, nullptr);
        EXPECT_EQ(registry.shortcut(kName), kCtrlAltK);
        registry.clearShortcut(kName);
    }
    preferences.reopen();
    HotKeyRegistry registry(*preferences, nullptr);
    // A cleared shortcut is stored as such, so a restart does not bring the default back.
    EXPECT_EQ(registry.shortcut(kName), std::nullopt);
}

TEST(HotKeyRegistry, StoredValuesAreReadStrictlyAndUnreadableOnesKept)
{
    // An empty string means cleared and counts as readable. An unknown key, a sequence of two
    // shortcuts, a lone modifier and a number are unreadable, and the default applies.
    const struct {
        QVariant stored;
        std::optional<QKeyCombination> inForce;
        bool readable;
    } cases[] = {
        {"Ctrl+Alt+K", kCtrlAltK, true},
        {"Meta+F5", QKeyCombination(Qt::MetaModifier, Qt::Key_F5), true},
        {"", std::nullopt, true},
        {"Shift+Meta+Nonsense", kShiftSuperI, false},
        {"Ctrl+K, Ctrl+L", kShiftSuperI, false},
        {"Shift", kShiftSuperI, false},
        {qint64(42), kShiftSuperI, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        TempPreferences preferences;
        preferences->set("hotKeys.testToggle", c.stored);
        HotKeyRegistry registry(*preferences, nullptr);
        EXPECT_EQ(registry.shortcut(kName), c.inForce);
        EXPECT_EQ(preferences->storedObject("hotKeys.testToggle"), c.stored); // nothing rewritten
        if (!c.readable) {
            registry.setShortcut(kName, kCtrlAltK); // the user's new choice replaces it
            EXPECT_EQ(preferences->storedObject("hotKeys.testToggle"), QVariant("Ctrl+Alt+K"));
        }
    }
}

} // namespace
