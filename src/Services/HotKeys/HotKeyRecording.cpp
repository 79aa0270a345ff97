#include "Services/HotKeys/HotKeyRecording.h"

#include <QKeySequence>
#include <QStringList>

namespace HotKeyRecording {

namespace {

constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kClaimingModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool completesShortcut(Qt::Key key)
{
    switch (key) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false;
    default:
        return key != Qt::Key(0);
    }
}

QKeyCombination normalized(QKeyCombination pressed)
{
    return QKeyCombination(pressed.keyboardModifiers() & kShortcutModifiers, pressed.key());
}

std::optional<QString> refusal(QKeyCombination shortcut)
{
    if (!completesShortcut(shortcut.key()))
        return QStringLiteral("请按下一个完整的组合键");
    if (!(shortcut.keyboardModifiers() & kClaimingModifiers))
        return QStringLiteral("快捷键需包含 Ctrl、Alt 或 Super 键，否则会占用所有应用中的这个按键");
    return std::nullopt;
}

QString displayText(QKeyCombination shortcut)
{
    QStringList parts;
    const Qt::KeyboardModifiers mods = shortcut.keyboardModifiers();
    if (mods & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (mods & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (mods & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    if (mods & Qt::MetaModifier)
        parts << QStringLiteral("Super");
    parts << QKeySequence(shortcut.key()).toString(QKeySequence::NativeText);
    return parts.join(u'+');
}

} // namespace HotKeyRecording
