#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppState;
class HotKeyRegistry;
class MemoryPressureSource;
class QMenu;
class QSystemTrayIcon;

// The application's shell around AppState: the launch sequence, the tray icon
// with its menu, and opening the main window. The island itself and the main
// window are handed in as callbacks, so the delegate stays testable offscreen.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> showIslandIfNeeded;
        std::function<void()> openMainWindow;
        std::function<void()> quit;
        // Whether a tray host shows tray icons; empty: asks Qt.
        std::function<bool()> trayHostAvailable;
        // Runs `work` once the island's first frame is on screen (or when none
        // will come); empty: at once.
        std::function<void(std::function<void()> work)> afterIslandShown;
    };

    // `hotKeys` may be null: no global shortcut, and the menu shows none.
    AppDelegate(AppState &appState, Hooks hooks, HotKeyRegistry *hotKeys = nullptr, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Island, then (on the first launch once the island's first frame is shown)
    // hot key and tray icon, launcher warm-up after 1.2 s; then follows the island
    // settings notice and memory pressure. Without a tray host the main window
    // opens, since the tray menu is out of reach. `memoryPressure` may be null.
    void applicationDidFinishLaunching(MemoryPressureSource *memoryPressure);

    // Shows or hides the island by the settings (the hook creates it on first use).
    void showIslandIfNeeded();
    // Creates or removes the tray icon and its menu to match the settings.
    void refreshStatusItem();
    [[nodiscard]] std::unique_ptr<QMenu> buildStatusMenu();
    [[nodiscard]] QMenu *statusMenu() const { return m_statusMenu.get(); }
    [[nodiscard]] QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }

    // Opens the menu under the tray icon (either mouse button).
    void statusItemClicked();

    void toggleIsland();
    void quitApp();

private:
    void prewarmLauncherSurfacesIdle();

    AppState &m_appState;
    Hooks m_hooks;
    HotKeyRegistry *m_hotKeys;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    QMetaObject::Connection m_islandSettingsObserver;
    bool m_didBootstrapUI = false;
};
