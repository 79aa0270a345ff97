#include "App/AppState.h"
#include "App/IslandCompactFeed.h"
#include "App/MainWindowHost.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Platform/Motion/SystemReduceMotion.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/Process/UnixSignalWatcher.h"
#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Services/Logging/TulnLog.h"
#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>

int main(int argc, char *argv[])
{
    // The island relies on X11 window placement; under Wayland we run through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Corvane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Corvane"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TulnLog::bootstrapIfNeeded();

    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });

    // Opened now so an unreadable file is set aside before anything reads settings.
    PreferencesDomain &preferences = PreferencesDomain::standard();
    AppSettings settings(preferences);
    AppState appState(settings);
    PomodoroEngine pomodoro(preferences, Clock::system());
    NotificationCoordinator notices(Clock::system());

    auto windowSystem = X11WindowSystem::open();
    if (!windowSystem) {
        TulnLog::island().error(QStringLiteral("No X11 display: the island cannot be shown"));
        return 1;
    }
    SystemReduceMotion::instance().startWatchingDesktop();

    QQmlEngine engine;
    IslandWindowController island(appState,
                                  {windowSystem.get(), &windowSystem->ewmh(), nullptr, &engine, 0, &pomodoro});
    MainWindowHost mainWindow(engine);
    island.expandedViewModel()->showMainWindowPage = [&mainWindow](SidebarItem page) { mainWindow.showPage(page); };
    IslandCompactFeed compactFeed(settings, &pomodoro, &notices, *island.compactModel());
    island.compactWidthInputs = [&compactFeed] { return compactFeed.widthInputs(); };
    QObject::connect(&compactFeed, &IslandCompactFeed::resolved, &island,
                     &IslandWindowController::compactInputsChanged);
    island.show();

    const int code = QGuiApplication::exec();
    settings.flushPendingQuickNote();
    preferences.flush();
    return code;
}
