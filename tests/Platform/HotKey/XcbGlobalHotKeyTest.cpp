/*
 * Drives the global hot key on a private Xvfb server with real key events from xdotool. A test
 * binds a shortcut, attaches a spy to the released signal, then types; type() waits for xdotool to
 * end and calls sync(), so the spy's count can be checked straight away. Tests with a second
 * client must sync that one themselves.
 */
#include "Platform/HotKey/XcbGlobalHotKey.h"
#include "support/XvfbSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QKeyCombination kShiftSuperI(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I);

class XcbGlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a window manager no other program is there to grab keys or react to them.
        x = XvfbSession::start({.windowManager = false});
        // Skipping in SetUp keeps the test body from running, so the bodies may use both pointers
        // unchecked.
        if (!x)
            GTEST_SKIP() << "no Xvfb";
        hotKey = std::make_unique<XcbGlobalHotKey>(x->display());
        ASSERT_TRUE(hotKey->isConnected());
    }

    // Types with xdotool, then lets the hot key read what the server sent.
    void type(const QStringList &args)
    {
        ASSERT_EQ(x->run(QStringLiteral("xdotool"), args), 0);
        hotKey->sync();
    }

    // Members are destroyed in reverse order, so the hot key goes before the server it is
    // connected to. Keep this order.
    std::unique_ptr<XvfbSession> x;
    std::unique_ptr<XcbGlobalHotKey> hotKey;
};

TEST_F(XcbGlobalHotKeyTest, ActsOnReleaseOnlyAndOncePerPress)
{
    ASSERT_TRUE(hotKey->bind(kShiftSuperI));
    QSignalSpy released(hotKey.get(), &GlobalHotKey::released);

    type({"keydown", "shift+super+i"});
    EXPECT_TRUE(released.isEmpty()); // pressed, not yet released
    type({"keyup", "i"});
    EXPECT_EQ(released.size(), 1);
    type({"keyup", "shift+super"});
    EXPECT_EQ(released.size(), 1); // letting go of the modifiers is no second release

    // Letting go of the modifiers before the key still counts: matched by keycode.
    type({"keydown", "shift+super+i"});
    type({"keyup", "super"});
    type({"keyup", "i"});
    EXPECT_EQ(released.size(), 2);
    type({"keyup", "shift"});
}

TEST_F(XcbGlobalHotKeyTest, IgnoresOtherModifiersAndHonoursLockStates)
{
    ASSERT_TRUE(hotKey->bind(kShiftSuperI));
    QSignalSpy released(hotKey.get(), &GlobalHotKey::released);

    type({"key", "super+i"});
    type({"key", "shift+i"});
    // Holding more than the shortcut's modifiers must not count as the shortcut either.
    type({"key", "ctrl+shift+super+i"});
    EXPECT_TRUE(released.isEmpty());

    // Lock keys stay on after the press and show up in the modifier state of later events, where X
    // matches a grab's modifiers exactly. The shortcut has to work in spite of them.
    type({"key", "Num_Lock"});
    type({"key", "shift+super+i"});
    EXPECT_EQ(released.size(), 1);
    type({"key", "Caps_Lock"}); // Num Lock and Caps Lock together
    type({"key", "shift+super+i"});
    EXPECT_EQ(released.size(), 2);
}

TEST_F(XcbGlobalHotKeyTest, RebindingMovesTheShortcut)
{
    ASSERT_TRUE(hotKey->bind(kShiftSuperI));
    ASSERT_TRUE(hotKey->bind(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));
    QSignalSpy released(hotKey.get(), &GlobalHotKey::released);

    // The old shortcut must be silent after the second bind, without an unbind in between.
    type({"key", "shift+super+i"});
    EXPECT_TRUE(released.isEmpty());
    type({"key", "ctrl+alt+k"});
    EXPECT_EQ(released.size(), 1);

    hotKey->unbind();
    type({"key", "ctrl+alt+k"});
    EXPECT_EQ(released.size(), 1);
}

TEST_F(XcbGlobalHotKeyTest, AShortcutHeldByAnotherClientIsRefused)
{
    XcbGlobalHotKey other(x->display());
    ASSERT_TRUE(other.bind(kShiftSuperI));
    EXPECT_FALSE(hotKey->bind(kShiftSuperI));
    // A refused bind leaves no shortcut behind, not the one that was asked for.
    EXPECT_EQ(hotKey->shortcut(), QKeyCombination());

    // A failed grab must not take the other client's grab with it.
    QSignalSpy released(&other, &GlobalHotKey::released);
    type({"key", "shift+super+i"});
    other.sync();
    EXPECT_EQ(released.size(), 1);
}

TEST(XcbGlobalHotKey, UnknownKeysAndMissingDisplaysFailCleanly)
{
    // An X keysym for a Latin letter is its character code, here lower-case i, 0x69. Zero stands
    // for a key without a mapping.
    EXPECT_EQ(XcbGlobalHotKey::keysymFor(Qt::Key_I), 0x69u);
    EXPECT_EQ(XcbGlobalHotKey::keysymFor(Qt::Key_F5), 0xffc2u);
    EXPECT_EQ(XcbGlobalHotKey::keysymFor(Qt::Key_VolumeUp), 0u);

    XcbGlobalHotKey none(":9999");
    EXPECT_FALSE(none.isConnected());
    EXPECT_FALSE(none.bind(kShiftSuperI));
}

} // namespace
