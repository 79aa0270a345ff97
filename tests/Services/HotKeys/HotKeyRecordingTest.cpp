#include "Services/HotKeys/HotKeyRecording.h"

#include <gtest/gtest.h>

namespace {

// A global shortcut needs Ctrl, Alt or Super besides its key; a press of a
// modifier alone is not yet a shortcut; the text names Super as the desktop does.
TEST(HotKeyRecording, RefusesShortcutsThatWouldTakeOrdinaryKeys)
{
    const struct {
        QKeyCombination pressed;
        bool accepted;
        const char *text;
    } cases[] = {
        {QKeyCombination(Qt::Key_K), false, "K"},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_K), false, "Shift+K"},
        {QKeyCombination(Qt::Key_F5), false, "F5"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_K), true, "Ctrl+K"},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Space), true, "Alt+Space"},
        {QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I), true, "Shift+Super+I"},
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_1), true,
         "Ctrl+Alt+Shift+Super+1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!HotKeyRecording::refusal(c.pressed).has_value(), c.accepted);
        EXPECT_EQ(HotKeyRecording::displayText(c.pressed), QLatin1String(c.text));
    }
    EXPECT_TRUE(HotKeyRecording::refusal(QKeyCombination(Qt::ControlModifier, Qt::Key_Control)).has_value());

    for (Qt::Key modifier :
         {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_AltGr, Qt::Key_CapsLock})
        EXPECT_FALSE(HotKeyRecording::completesShortcut(modifier)) << modifier;
    EXPECT_TRUE(HotKeyRecording::completesShortcut(Qt::Key_I));

    // The keypad flag is dropped: the grab matches keys, not where they sit.
    EXPECT_EQ(HotKeyRecording::normalized(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_1)),
              QKeyCombination(Qt::ControlModifier, Qt::Key_1));
}

} // namespace
