#include "App/AppDelegate.h"

#include "App/ShellMemoryPressure.h"
#include "App/StatusMenu.h"
#include "App/TulnHotKeys.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/IslandModuleID.h"
#include "Services/Icons/AppIconLoader.h"
#include "Services/Launcher/AppScanner.h"
#include "Services/Launcher/ShortcutsService.h"
#include "Services/Settings/IslandSettingsNotice.h"
#include "Services/Update/AutoUpdateService.h"
#include "Stores/AppState.h"
#include "Theme/BrandIdentity.h"
#include "Theme/MenuBarIconFactory.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

using namespace std::chrono_literals;

constexpr auto kPrewarmDelay = 1200ms;
constexpr qsizetype kPrewarmNamedApps = 16;
constexpr qsizetype kPrewarmSmallIcons = 4;

} // namespace

AppDelegate::AppDelegate(AppState &appState, Hooks hooks, HotKeyRegistry *hotKeys, QObject *parent)
    : QObject(parent), m_appState(appState), m_hooks(std::move(hooks)), m_hotKeys(hotKeys)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching(MemoryPressureSource *memoryPressure)
{
    const bool firstLaunch = !m_didBootstrapUI;
    m_didBootstrapUI = true;
    showIslandIfNeeded();
    // The key grab and the tray icon (its X and D-Bus round trips, its widget)
    // wait for the island's first frame, which is what a start is waited on for.
    const auto shell = [self = QPointer<AppDelegate>(this), firstLaunch] {
        if (!self)
            return;
        if (firstLaunch && self->m_hotKeys)
            TulnHotKeys::registerHotKeys(self->m_appState, *self->m_hotKeys);
        self->refreshStatusItem();
        // With no tray host the menu (and with the island off, everything) would be
        // out of reach; a later start also shows the window, through the single instance.
        const bool trayHost = self->m_hooks.trayHostAvailable ? self->m_hooks.trayHostAvailable()
                                                              : QSystemTrayIcon::isSystemTrayAvailable();
        if (firstLaunch && !trayHost && self->m_hooks.openMainWindow)
            self->m_hooks.openMainWindow();
    };
    if (firstLaunch && m_hooks.afterIslandShown)
        m_hooks.afterIslandShown(shell);
    else
        shell();
    // The brand fonts are registered by the first view that draws with them (the
    // main window's section titles); the collapsed island never does. The
    // launcher's caches fill once the island is up, and only when the island
    // shows the launcher or the shortcuts: a page opened later fills them itself.
    if (firstLaunch && (m_appState.settings().isModuleOn(IslandModuleID::appLauncher) ||
                        m_appState.settings().isModuleOn(IslandModuleID::shortcuts)))
        m_appState.clock().schedule(kPrewarmDelay, this, [this] { prewarmLauncherSurfacesIdle(); });
    // One observer, however often launching is reported.
    disconnect(m_islandSettingsObserver);
    m_islandSettingsObserver =
        connect(&IslandSettingsNotice::defaultCenter(), &IslandSettingsNotice::tulnIslandSettingsChanged, this, [this] {
            showIslandIfNeeded();
            refreshStatusItem();
        });
    if (memoryPressure)
        ShellMemoryPressure::install(*memoryPressure);
}

void AppDelegate::showIslandIfNeeded()
{
    if (m_hooks.showIslandIfNeeded)
        m_hooks.showIslandIfNeeded();
}

void AppDelegate::prewarmLauncherSurfacesIdle()
{
    if (m_appState.settings().isModuleOn(IslandModuleID::shortcuts))
        ShortcutsService::loadShortcutsAsync(false, BackgroundWork::QoS::utility, {});
    if (!m_appState.settings().isModuleOn(IslandModuleID::appLauncher))
        return;
    const QStringList pinned = m_appState.settings().launchedAppPaths().mid(0, kPrewarmNamedApps);
    AppIconLoader::prewarm(pinned, 56);
    AppIconLoader::prewarm(pinned.mid(0, kPrewarmSmallIcons), 40);
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [pinned] {
            for (const QString &path : pinned)
                (void)AppIconLoader::displayName(path);
            return true;
        },
        [](bool) {});
    // Only to fill the caches: the launcher's pages answer from them later.
    AppScanner::scanAsync(false, {});
}

void AppDelegate::refreshStatusItem()
{
    if (m_appState.settings().hideMenuBarIcon()) {
        m_statusItem.reset();
        m_statusMenu.reset();
        return;
    }
    if (!m_statusMenu)
        m_statusMenu = buildStatusMenu();
    if (!m_statusItem) {
        m_statusItem = std::make_unique<QSystemTrayIcon>();
        // Either button opens the same menu under the icon; the menu is not handed to
        // the tray host, which would open it at the pointer for the right button.
        connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context)
                statusItemClicked();
        });
        // The icon first: a tray host shows nothing for an item made visible without one.
        m_statusItem->setIcon(MenuBarIconFactory::makeTemplateIcon(18));
        m_statusItem->setToolTip(QStringLiteral("Corvane"));
        m_statusItem->show();
    }
}

void AppDelegate::statusItemClicked()
{
    if (!m_statusMenu || !m_statusItem)
        return;
    // Centred under the icon, 4 px below its bottom edge (QRect::bottom() is the last row).
    const QRect icon = m_statusItem->geometry();
    m_statusMenu->popup(QPoint(icon.x() + icon.width() / 2, icon.y() + icon.height() + 4));
}

std::unique_ptr<QMenu> AppDelegate::buildStatusMenu()
{
    auto menu = std::make_unique<StatusMenu>();
    auto add = [&](const QString &title, auto slot, const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(title);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(
        QStringLiteral("打开主窗口"),
        [this] {
            if (m_hooks.openMainWindow)
                m_hooks.openMainWindow();
        },
        QKeySequence(Qt::ControlModifier | Qt::Key_O));
    QAction *toggle = add(QStringLiteral("展开/收起灵动岛"), &AppDelegate::toggleIsland);
    if (m_hotKeys)
        m_hotKeys->bindMenuEntry(toggle, TulnHotKeys::toggleIsland);
    menu->addSeparator();
    add(QStringLiteral("访问官网"), [] { BrandLinks::openHome(); });
    add(QStringLiteral("下载最新版"), [] { BrandLinks::openDownload(); });
    add(QStringLiteral("检查更新…"), [] { AutoUpdateService::checkForUpdates(); });
    add(QStringLiteral("帮助与支持"), [] { BrandLinks::openSupport(); });
    menu->addSeparator();
    add(QStringLiteral("退出 Corvane"), &AppDelegate::quitApp, QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    return menu;
}

void AppDelegate::toggleIsland()
{
    m_appState.performIslandEvent(IslandExpandEvent::clickToggle());
}

void AppDelegate::quitApp()
{
    if (m_hooks.quit)
        m_hooks.quit();
}
