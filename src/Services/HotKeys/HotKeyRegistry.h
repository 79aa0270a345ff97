#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class GlobalHotKey;
class PreferencesDomain;
class QAction;

// A global shortcut known by name: its identifier (also its preference key's
// suffix) and the key that is in force until the user records another.
struct HotKeyName {
    const char *identifier;
    QKeyCombination defaultShortcut;
};

// Owns the binding between named global shortcuts and keys. A name comes into
// being on first use and is shared by every later user of the same identifier.
//
// The user's recorded shortcut is kept in the preferences domain under
// "hotKeys.<identifier>" as portable key-sequence text ("Shift+Meta+I"); an empty
// text records that the user wants no shortcut. Without a record the default is in
// force. A stored value that cannot be read counts as no record and stays as it is
// until the user records a new shortcut.
//
// The key is grabbed once the name has a key-up handler, through a GlobalHotKey of
// its own; recording another shortcut moves the grab and keeps the handlers.
class HotKeyRegistry : public QObject {
    Q_OBJECT
public:
    using HotKeyFactory = std::function<std::unique_ptr<GlobalHotKey>()>;

    // `makeHotKey` null: nothing is grabbed (handlers never run); the shortcuts are
    // still recorded and shown.
    HotKeyRegistry(PreferencesDomain &preferences, HotKeyFactory makeHotKey, QObject *parent = nullptr);
    ~HotKeyRegistry() override;

    static QString preferenceKey(const HotKeyName &name);

    // Runs `handler` on the GUI thread at each release of the name's key, after the
    // handlers added before it. Handlers stay for the registry's lifetime.
    void addKeyUpHandler(const HotKeyName &name, std::function<void()> handler);

    // Shows the name's shortcut on `action` now and after every change, for as long
    // as the action lives; no shortcut shows as none. The keys are also written
    // after a tab in the action's text, spelled as the settings spell them.
    void bindMenuEntry(QAction *action, const HotKeyName &name);

    // The shortcut in force: the recorded one, else the default; none when the user
    // cleared it.
    [[nodiscard]] std::optional<QKeyCombination> shortcut(const HotKeyName &name);

    // Records the user's choice and moves the grab to it. A key that another client
    // holds is still recorded (and logged); it just does not fire. A combination
    // without a key records no shortcut, as clearShortcut() does.
    void setShortcut(const HotKeyName &name, QKeyCombination shortcut);
    void clearShortcut(const HotKeyName &name);

Q_SIGNALS:
    // The shortcut in force for `identifier` changed.
    void shortcutChanged(const QString &identifier);

private:
    struct Entry;
    Entry &entry(const HotKeyName &name);
    void record(const HotKeyName &name, std::optional<QKeyCombination> shortcut);
    void applyGrab(Entry &e);

    PreferencesDomain &m_preferences;
    HotKeyFactory m_makeHotKey;
    std::map<QString, std::unique_ptr<Entry>> m_entries;
};
