#pragma once

#include <QKeyCombination>
#include <QString>

#include <optional>

// The rules of recording a global shortcut from a key press, shared by every
// recorder: which presses finish a recording, which are refused, and how a
// shortcut is shown.
namespace HotKeyRecording {

// A press of a modifier alone (Shift, Ctrl, Alt, Super, ...) only waits for the key.
[[nodiscard]] bool completesShortcut(Qt::Key key);

// Why `shortcut` cannot be a global shortcut, or none when it can. A global
// shortcut takes its key from every application, so it needs Ctrl, Alt or Super:
// a bare key, or Shift with a key, would swallow ordinary typing.
[[nodiscard]] std::optional<QString> refusal(QKeyCombination shortcut);

// The modifiers used for shortcuts (keypad and group switch dropped).
[[nodiscard]] QKeyCombination normalized(QKeyCombination pressed);

// "Ctrl+Shift+Super+I"; Super is the key the desktop calls so (Qt's Meta).
[[nodiscard]] QString displayText(QKeyCombination shortcut);

} // namespace HotKeyRecording
