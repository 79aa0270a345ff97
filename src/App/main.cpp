#include "App/AppDelegate.h"
#include "App/AppTranslator.h"
#include "App/GlobalHotKeys.h"
#include "App/MainWindowHost.h"
#include "App/QtFolderChooser.h"
#include "App/UpdateOutcomeDialog.h"
#include "DynamicIsland/IslandCompactFeed.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "DynamicIsland/LyricBarrageWindowManager.h"
#include "DynamicIsland/OverlayWindows.h"
#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/HotKey/XcbGlobalHotKey.h"
#include "Platform/Idle/XScreenSaverIdleTime.h"
#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Platform/Motion/SystemReduceMotion.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/Process/UnixSignalWatcher.h"
#include "Platform/Rendering/RendererProbeCache.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Platform/SystemLog/TulnSystemLogSink.h"
#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Services/AI/AISecretsStore.h"
#include "Services/HotKeys/HotKeyRegistry.h"
#include "Services/Lyrics/LyricsLookupContext.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Music/FallbackMusicProvider.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Update/AutoUpdateService.h"
#include "Stores/AppMonitors.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"
#include "Stores/FileStagingStore.h"
#include "Stores/PomodoroEngine.h"
#include "Theme/TLControls.h"
#include "Views/Home/HomePageModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    // Under a file size limit (ulimit -f) a write past it is to fail with EFBIG,
    // which every writer handles (the file stays as it was, the user is told),
    // rather than end the program by SIGXFSZ. Before any thread or child exists.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
    // One malloc arena for every thread. The pool threads paint frames, decode
    // images and render answers, and what the GUI thread frees of theirs goes
    // back to the arena of the thread that made it: each pool thread's arena
    // kept 10-15 MB resident between uses, so the memory at rest rose through a
    // session of use (bench/island-soak.sh). Before any thread exists.
    mallopt(M_ARENA_MAX, 1);
#endif
    // A process of ours asking what draws OpenGL (see StartupRendererProbe).
    if (argc == 3 && qstrcmp(argv[1], OpenGLRendererProbe::probeArgument) == 0)
        OpenGLRendererProbe::answerAndExit(argv[2]);
    // The island relies on X11 window placement; under Wayland we run through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Before any thread exists: the probe forks.
    StartupRendererProbe rendererProbe;
    if (!SceneGraphChoice::userChose(qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND")) &&
        qgetenv("QT_QPA_PLATFORM") == "xcb")
        rendererProbe = StartupRendererProbe::begin(RendererProbeCache(RendererProbeCache::standardFile()),
                                                    RendererProbeCache::standardDriverPaths());

    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Corvane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Corvane"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TulnLog::bootstrapIfNeeded();
    // After the log is set up (it reports the renderer) and before any window.
    OverlayWindows::prepareRendering(&rendererProbe);
    AutoUpdateService::setPresenter([](const UpdateCheckOutcome &outcome) { UpdateOutcomeDialog::show(outcome); });

    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });

    // A second start only asks the running one to show its main window.
    SingleInstance singleInstance;
    if (!singleInstance.claim())
        return 0;

    // Tests that check what outlives the pools' idle threads name a shorter span
    // than Qt's 30 s after which such a thread ends.
    if (const int expiryMs = qEnvironmentVariableIntValue("CORVANE_POOL_EXPIRY_MS"); expiryMs > 0) {
        BackgroundWork::pool().setExpiryTimeout(expiryMs);
        QThreadPool::globalInstance()->setExpiryTimeout(expiryMs);
    }

    // The font list is read on a pool thread once the pill is on screen (its
    // first frame draws no text: the faces with text follow the polls that start
    // then), so the read takes no time from the pill's first frame on one core,
    // and the first text finds it ready. The list belongs to the application
    // object, so a start that ends early waits for the read first.
    QSemaphore fontListRead;
    bool fontListReading = false;
    const auto fontListReadEnds = qScopeGuard([&fontListRead, &fontListReading] {
        if (fontListReading)
            fontListRead.acquire();
    });
    const auto readFontList = [&fontListRead, &fontListReading] {
        fontListReading = true;
        BackgroundWork::pool().start([&fontListRead] {
            (void)QFontDatabase::families();
            fontListRead.release();
        });
    };

    // The island's view is read and its imports resolved on the QML loader thread
    // while the rest of the shell starts; the island then takes it from the cache.
    auto engineOwner = std::make_unique<QQmlEngine>();
    QQmlEngine &engine = *engineOwner;
    const std::unique_ptr<QQmlComponent> islandViewPreload = IslandWindowController::preloadRootView(engine);

    // Opened now so an unreadable file is set aside before anything reads settings.
    PreferencesDomain &preferences = PreferencesDomain::standard();
    // The language of the last choice, read before the settings mirror it again.
    QTranslator translator;
    QTranslator qtTranslator;
    if (!AppTranslator::install(preferences, translator))
        AppTranslator::installChineseForQt(qtTranslator);

    auto windowSystem = X11WindowSystem::open();
    if (!windowSystem) {
        TulnLog::island().error(QStringLiteral("No X11 display: the island cannot be shown"));
        return 1;
    }

    XScreenSaverIdleTime idleTime;
    AppStateEnvironment environment;
    environment.preferences = &preferences;
    environment.clock = &Clock::system();
    environment.windows = windowSystem.get();
    environment.idleSource = &idleTime;
    environment.aiKeyFolder = AISecretsStore::standardFolder();
    MusicNowPlayingStore::Options musicOptions;
    musicOptions.lyrics.endpoints = LyricsEndpoints::standard();
    environment.music =
        std::make_unique<MusicNowPlayingStore>(std::make_shared<FallbackMusicProvider>(), std::move(musicOptions));
    environment.weatherEndpoints = WeatherWebFormats::Endpoints::standard();
    environment.startServices = true;
    environment.servicesWaitForFirstFrame = true;
    // The notice and front-application polls start once the pill is on screen
    // (below): what they find is laid out in the frame after, not before it.
    environment.startMonitors = false;
    AppState appState(std::move(environment));
    // The engine goes before the state its views read, as its other users.
    const auto engineGoesFirst = qScopeGuard([&engineOwner] { engineOwner.reset(); });
    auto ownedFolderChooser = std::make_unique<QtFolderChooser>();
    QtFolderChooser &folderChooser = *ownedFolderChooser;
    appState.staging()->setFolderChooser(std::move(ownedFolderChooser));
    AppSettings &settings = appState.settings();
    PomodoroEngine &pomodoro = *appState.pomodoro();
    // The home page's label tiles read the sampler the pill reads; asking for it
    // builds the sampler when the page first shows.
    HomePageModel::setLabelSource([&appState](CompactIconKind kind) {
        // A weather tile reads the forecast: the first one asked for starts it.
        if (isWeatherKind(kind))
            (void)appState.weather();
        const SystemMetrics *metrics = appState.metrics();
        return metrics ? metrics->singleLineLabel(kind) : QStringLiteral("--");
    });

    IslandWindowController island(appState,
                                  {windowSystem.get(), &windowSystem->ewmh(), nullptr, &engine, 0, &pomodoro});
    folderChooser.setIsland(island.panel());
    MainWindowHost mainWindow(engine, appState);
    island.expandedViewModel()->showMainWindowPage = [&mainWindow](SidebarItem page) { mainWindow.showPage(page); };
    // What the collapsed island does not show waits until it is on screen. When
    // no frame comes (the island is off, or hidden over a full-screen window),
    // that work runs a second after it was asked for all the same.
    auto afterFirstFrame = std::make_shared<std::vector<std::function<void()>>>();
    const auto runAfterFirstFrame = [afterFirstFrame] {
        for (const std::function<void()> &work : std::exchange(*afterFirstFrame, {}))
            work();
    };
    afterFirstFrame->push_back(readFontList);
    afterFirstFrame->push_back([&appState] { appState.monitors()->start(); });
    // Only the main window and dialogs show it; the island is a tool window.
    afterFirstFrame->push_back([] { QGuiApplication::setWindowIcon(BrandAppIcon::windowIcon()); });
    // A cached answer chose the renderer: the probe's own comes later, for the next start.
    afterFirstFrame->push_back([&rendererProbe] {
        rendererProbe.refreshInBackground(
            QCoreApplication::applicationFilePath(), [](const QString &renderer, bool changed) {
                if (changed)
                    TulnLog::island().info(
                        QStringLiteral("OpenGL's renderer is now \"%1\"; the next start chooses by it").arg(renderer));
            });
    });
    // The desktop's answer comes over the session bus, whose connection the
    // first frame need not wait for; the pill's first frame does not move.
    afterFirstFrame->push_back([] { SystemReduceMotion::instance().startWatchingDesktop(); });
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(
        island.panel(), &QQuickWindow::frameSwapped, &appState,
        [&appState, firstFrame, runAfterFirstFrame] {
            QObject::disconnect(*firstFrame);
            appState.firstFrameShown();
            runAfterFirstFrame();
        },
        Qt::QueuedConnection);
    IslandCompactFeed compactFeed(appState, *island.compactModel());
    island.compactWidthInputs = [&compactFeed] { return compactFeed.widthInputs(); };
    QObject::connect(&compactFeed, &IslandCompactFeed::resolved, &island,
                     &IslandWindowController::compactInputsChanged);

    AppDelegate::Hooks hooks;
    // The lyric windows measure the island's screen; they are made on the first
    // show-island pass, whether the island is enabled or not, and follow every pass.
    std::unique_ptr<LyricBarrageWindowManager> lyricWindows;
    hooks.showIslandIfNeeded = [&] {
        settings.islandEnabled() ? island.show() : island.hide();
        if (!lyricWindows) {
            lyricWindows = std::make_unique<LyricBarrageWindowManager>(LyricBarrageWindowManager::Environment{
                windowSystem.get(), &windowSystem->ewmh(), &engine, [&island] { return island.targetScreen(); }});
            lyricWindows->attach(&appState);
        }
        lyricWindows->sync();
    };
    hooks.openMainWindow = [&mainWindow] { mainWindow.show(); };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.afterIslandShown = [&appState, &settings, afterFirstFrame, runAfterFirstFrame](std::function<void()> work) {
        afterFirstFrame->push_back(std::move(work));
        QTimer::singleShot(settings.islandEnabled() ? 1000 : 0, &appState, runAfterFirstFrame);
    };
    HotKeyRegistry hotKeys(preferences, [] { return std::make_unique<XcbGlobalHotKey>(); });
    GlobalHotKeys::attach(engine, hotKeys);
    AppDelegate delegate(appState, hooks, &hotKeys);
    QObject::connect(&singleInstance, &SingleInstance::showRequested, &delegate, hooks.openMainWindow);
    MemoryPressureSource memoryPressure;
    delegate.applicationDidFinishLaunching(&memoryPressure);

    const int code = QGuiApplication::exec();
    settings.flushPendingQuickNote();
    preferences.flush();
    // Blocking work still running may use Qt's application objects and the
    // state that go away below: it gets a moment to end first.
    BackgroundWork::pool().waitForDone(2000);
    return code;
}
