#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/LyricBarrageWindowManager.h"
#include "Services/Artwork/ImagePipeline.h"
#include "Services/Music/FallbackMusicProvider.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"

#include "support/EventLoop.h"
#include "support/FakeMprisPlayer.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/PrivateSessionBus.h"
#include "support/QuickItems.h"
#include "support/TempPreferences.h"
#include "support/XvfbSession.h"

#include "Platform/WindowSystem/X11WindowSystem.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A player whose track the test sets; its own lyrics are timed from 0 s.
class SungTrack : public MusicPlaybackProvider {
public:
    std::optional<NowPlayingInfo> fetchNowPlaying() override
    {
        QMutexLocker lock(&m_lock);
        return m_track;
    }
    void playPause() override {}
    void nextTrack() override {}
    void previousTrack() override {}
    void set(std::optional<NowPlayingInfo> track)
    {
        QMutexLocker lock(&m_lock);
        m_track = std::move(track);
    }
    static NowPlayingInfo song()
    {
        NowPlayingInfo info;
        info.title = QStringLiteral("夜空中最亮的星");
        info.artist = QStringLiteral("<b>Band</b>");
        info.duration = 240;
        info.elapsed = 12;
        info.isPlaying = true;
        info.sourceApp = QStringLiteral("VLC");
        info.sourceBundleID = QStringLiteral("org.videolan.vlc");
        info.transportTarget = QStringLiteral("mediaremote");
        info.playerLyrics = QStringLiteral("[00:00.00]第一句\n[00:05.00]第二句\n[00:10.00]<i>第三句</i>\n"
                                           "[01:00.00]第四句\n[02:00.00]第五句\n[03:00.00]第六句");
        return info;
    }

private:
    QMutex m_lock;
    std::optional<NowPlayingInfo> m_track = song();
};

// Screens in window-system coordinates: the main one 1440 wide with a 25-point
// top panel, a second one to its right.
void useTwoScreens(MemoryWindowSystem &ws)
{
    ws.screenList = {ScreenInfo{QStringLiteral("DP-1"), QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875), false},
                     ScreenInfo{QStringLiteral("DP-2"), QRect(1440, 0, 1000, 800), QRect(1440, 0, 1000, 800), false}};
    ws.primary = ws.screenList.first();
}

// The lyric windows over a real app state whose store plays a sung track.
class LyricWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        MusicNowPlayingStore::Options options;
        options.pollIntervalMs = 3'600'000; // polled by hand
        const QUrl base = lyricsServer.baseUrl();
        options.lyrics.endpoints = {base, base, base, base, base};
        options.artworkPipeline = &artwork;
        AppStateEnvironment env;
        env.preferences = &*preferences;
        env.clock = &clock;
        env.music = std::make_unique<MusicNowPlayingStore>(player, options);
        env.startMonitors = false;
        env.enableSitTracker = false;
        app = std::make_unique<AppState>(std::move(env));
        ASSERT_TRUE(spinUntil([&] { return !music().currentLyricLine().isEmpty(); }, 20'000));

        settings().setLyricsDanmaku(true);
        settings().setModule(IslandModuleID::musicStream, true);
        settings().setAiPaneEnabled(false);
        drainEvents();
    }

    void makeManager(WindowSystem &windows, EwmhConnection *ewmh = nullptr)
    {
        manager = std::make_unique<LyricBarrageWindowManager>(
            LyricBarrageWindowManager::Environment{&windows, ewmh, &engine, {}});
        manager->attach(app.get());
    }
    // The KTV panel up on the main screen with line three among two before and
    // two after; null when it does not come.
    QQuickView *ktvWithFiveRows(MemoryWindowSystem &ws)
    {
        useTwoScreens(ws);
        makeManager(ws);
        settle();
        QQuickView *ktv = manager->ktvWindow();
        const bool up = ktv && ktv->isVisible() && spinUntil([&] { return music().nearbyLyricLines().size() == 5; });
        return up ? ktv : nullptr;
    }
    // Past the debounce of the settings and store changes.
    void settle()
    {
        drainEvents();
        clock.advance(130ms);
        drainEvents();
    }
    void poll()
    {
        music().refresh(true);
        ASSERT_TRUE(spinUntil([&] { return !music().isRefreshing(); }));
        drainEvents();
    }

    AppSettings &settings() { return app->settings(); }
    MusicNowPlayingStore &music() { return *app->music(); }

    TempPreferences preferences;
    ManualClock clock;
    LoopbackHttpServer lyricsServer;
    ImagePipeline artwork{ImagePipeline::Configuration{}};
    std::shared_ptr<SungTrack> player = std::make_shared<SungTrack>();
    std::unique_ptr<AppState> app;
    QQmlEngine engine;
    std::unique_ptr<LyricBarrageWindowManager> manager;
};

TEST_F(LyricWindows, ShowsTheKtvPanelOrTheCinemaPanelByTheInputs)
{
    MemoryWindowSystem ws;
    useTwoScreens(ws);
    makeManager(ws);
    IslandPanel *ktv = manager->ktvWindow();
    ASSERT_NE(ktv, nullptr);
    EXPECT_TRUE(ktv->isVisible());
    // 560 wide (0.46 x 1440 capped), 200 high, 28 from the left; its centre a
    // tenth of the visible height above the visible middle: y-down 25 + 437.5 - 87.5.
    EXPECT_EQ(ktv->geometry(), QRect(28, 25 + 350 - 100, 560, 200));
    EXPECT_TRUE(ktv->inputRegion().isEmpty()) << "locked by default: clicks pass through";
    EXPECT_EQ(manager->cinemaWindow(), nullptr);

    // The side rule: lyrics on the left, the AI pane too, so the panel goes right.
    settings().setAiPaneEnabled(true);
    settings().setAiPaneSide(QStringLiteral("left"));
    EXPECT_EQ(ktv->geometry().x(), 28) << "waits for the debounce";
    settle();
    EXPECT_EQ(ktv->geometry().x(), 1440 - 560 - 28);

    settings().setLyricsCinemaMode(true);
    settle();
    EXPECT_FALSE(ktv->isVisible());
    IslandPanel *cinema = manager->cinemaWindow();
    ASSERT_NE(cinema, nullptr);
    EXPECT_TRUE(cinema->isVisible());
    EXPECT_EQ(cinema->geometry(), QRect(0, 0, 1440, 900)) << "the full frame, top panel included";
    EXPECT_TRUE(cinema->acceptsFocus());

    // Idle: both go, the cinema mode stays and comes back with the next live line.
    player->set(std::nullopt);
    poll();
    settle();
    EXPECT_FALSE(ktv->isVisible());
    EXPECT_FALSE(cinema->isVisible());
    EXPECT_TRUE(settings().lyricsCinemaMode());
    player->set(SungTrack::song());
    poll();
    ASSERT_TRUE(spinUntil([&] { return !music().currentLyricLine().isEmpty(); }, 20'000));
    poll();
    settle();
    EXPECT_TRUE(cinema->isVisible());
    EXPECT_FALSE(ktv->isVisible());

    // Escape in the cinema window, which holds the focus, ends the mode.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(cinema, &other);
    EXPECT_TRUE(settings().lyricsCinemaMode()) << "other keys are not Escape";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(cinema, &escape);
    EXPECT_FALSE(settings().lyricsCinemaMode());
    settle();
    EXPECT_FALSE(cinema->isVisible());
    EXPECT_TRUE(ktv->isVisible());

    // Any switch that makes the windows unwanted hides them.
    settings().setModule(IslandModuleID::musicStream, false);
    settle();
    EXPECT_FALSE(ktv->isVisible());
}

TEST_F(LyricWindows, UnlockedDragMovesWithinItsScreenAndStoresTheBottomLeftOrigin)
{
    MemoryWindowSystem ws;
    useTwoScreens(ws);
    makeManager(ws);
    IslandPanel *ktv = manager->ktvWindow();
    ASSERT_NE(ktv, nullptr);
    const QRect start = ktv->geometry();

    manager->handleDrag(40, 30);
    manager->persistDragOrigin();
    EXPECT_EQ(ktv->geometry(), start) << "locked: no drag";
    EXPECT_FALSE(settings().lyricsPaneHasCustomOrigin());

    settings().setLyricsPanePositionLocked(false);
    settle();
    EXPECT_EQ(ktv->inputRegion(), QRegion(0, 0, 560, 200)) << "unlocked: the panel takes clicks";
    manager->handleDrag(20, 10);
    manager->handleDrag(40, 30); // the translation since the drag began
    EXPECT_EQ(ktv->geometry(), start.translated(40, 30));
    manager->handleDrag(-500, -900);
    EXPECT_EQ(ktv->geometry().topLeft(), QPoint(0, 25)) << "kept inside the visible frame";
    manager->handleDrag(100, 50);
    manager->persistDragOrigin();
    const QRect dropped = start.translated(100, 50);
    EXPECT_TRUE(settings().lyricsPaneHasCustomOrigin());
    EXPECT_DOUBLE_EQ(settings().lyricsPaneOriginX(), dropped.x());
    // Stored y-up from the bottom of the screen at the origin (900 high).
    EXPECT_DOUBLE_EQ(settings().lyricsPaneOriginY(), 900 - dropped.y() - dropped.height());
    settle();
    EXPECT_EQ(ktv->geometry(), dropped) << "placed again from the stored origin";

    // A new drag starts from where the panel is now.
    manager->handleDrag(10, 0);
    EXPECT_EQ(ktv->geometry(), dropped.translated(10, 0));
    manager->persistDragOrigin();

    // A stored origin off the main screen (another screen's) is brought back inside it.
    settings().saveLyricsPaneOrigin(1600, 300);
    settle();
    EXPECT_EQ(ktv->geometry().topLeft(), QPoint(1440 - 560, 900 - 300 - 200));
    EXPECT_DOUBLE_EQ(settings().lyricsPaneOriginX(), 1600) << "the stored value stays as it was";

    // Resetting the origin brings back the side position.
    settings().resetLyricsPaneOrigin();
    settle();
    EXPECT_EQ(ktv->geometry(), start);
}

TEST_F(LyricWindows, KtvViewShowsRowsByOffsetAndTheCinemaViewItsExits)
{
    MemoryWindowSystem ws;
    useTwoScreens(ws);
    makeManager(ws);
    QQuickItem *ktvRoot = manager->ktvWindow()->rootObject();
    ASSERT_NE(ktvRoot, nullptr);
    // Line three (offset 0 at 12 s) with two before and two after.
    ASSERT_TRUE(spinUntil([&] { return music().nearbyLyricLines().size() == 5; }));
    drainEvents();
    QList<QQuickItem *> rows;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("ktvRowStack") && item->property("leaving").toBool())
            return; // rows shown before these, on their way out
        if (item->property("row").isValid() && item->property("offset").isValid())
            rows << item;
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(ktvRoot);
    ASSERT_EQ(rows.size(), 5);
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("offset").toInt() < b->property("offset").toInt();
    });
    const double scales[] = {0.86, 0.92, 1.0, 0.92, 0.86};
    const double opacities[] = {0.32, 0.55, 1.0, 0.55, 0.32};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(rows[i]->scale(), scales[i]);
        EXPECT_DOUBLE_EQ(rows[i]->property("lineOpacity").toDouble(), opacities[i]);
    }
    // Outside text stays plain: the markup is shown, not applied.
    QQuickItem *current = findItem(rows[2], "ktvLineText");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->property("text").toString(), QStringLiteral("<i>第三句</i>"));
    EXPECT_EQ(current->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(findItem(ktvRoot, "ktvDragHandle")->isVisible(), false) << "locked: no handle";

    settings().setLyricsCinemaMode(true);
    settle();
    QQuickView *cinema = manager->cinemaWindow();
    ASSERT_NE(cinema, nullptr);
    QQuickItem *root = cinema->rootObject();
    EXPECT_EQ(findItem(root, "cinemaTrackLine")->property("text").toString(),
              QStringLiteral("夜空中最亮的星 · <b>Band</b>"));
    EXPECT_EQ(findItem(root, "cinemaTrackLine")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(root->property("nextLines").toStringList(), QStringList({"第四句", "第五句"}))
        << "only later lines, at most two";

    // The exit button and a double click each end the cinema mode.
    QQuickItem *exit = findItem(root, "cinemaExit");
    QTest::mouseClick(cinema, Qt::LeftButton, {}, exit->mapToScene(QPointF(exit->width() / 2, 5)).toPoint());
    EXPECT_FALSE(settings().lyricsCinemaMode());
    settings().setLyricsCinemaMode(true);
    settle();
    QTest::mouseDClick(cinema, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(settings().lyricsCinemaMode());
}

// The panel draws when its line changes (the rows' transition) and not while the
// line stands: the store's quarter-second ticks and its polls leave it still.
TEST_F(LyricWindows, KtvPanelDrawsOnlyWhenItsLineChanges)
{
    MemoryWindowSystem ws;
    QQuickView *ktv = ktvWithFiveRows(ws);
    ASSERT_TRUE(ktv);
    int frames = 0;
    QObject::connect(ktv, &QQuickWindow::afterRendering, ktv, [&] { ++frames; });
    // Still once every frame of the first rows' entrance is drawn.
    const auto stillFor = [&](int ms) {
        for (int quiet = 0; quiet < ms; quiet += 50) {
            const int before = frames;
            QTest::qWait(50);
            if (frames != before)
                quiet = -50;
        }
    };
    stillFor(400);

    const QString line = music().currentLyricLine();
    frames = 0;
    QTest::qWait(1000); // four ticks a second, then a poll
    poll();
    settle();
    QTest::qWait(100);
    EXPECT_EQ(music().currentLyricLine(), line);
    EXPECT_EQ(frames, 0) << "the panel drew while its line stood";

    NowPlayingInfo later = SungTrack::song();
    later.elapsed = 61; // the fourth line, from one minute on
    player->set(later);
    poll();
    ASSERT_TRUE(spinUntil([&] { return music().currentLyricLine() == QStringLiteral("第四句"); }));
    ASSERT_TRUE(spinUntil([&] { return frames > 0; }, 3000)) << "the new line was not drawn";
    stillFor(400); // the transition ends
    frames = 0;
    QTest::qWait(600);
    EXPECT_EQ(frames, 0);
}

// At a new line the rows shown leave as the new ones come in: every frame of the
// panel across the change shows a line, none is the empty backdrop.
TEST_F(LyricWindows, KtvPanelShowsALineAtEveryFrameOfALineChange)
{
    MemoryWindowSystem ws;
    QQuickView *ktv = ktvWithFiveRows(ws);
    ASSERT_TRUE(ktv);
    // Lit pixels: lyric text (the backdrop and the highlight band stay darker).
    const auto lit = [&] {
        const QImage frame = ktv->grabWindow();
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += qGray(frame.pixel(x, y)) > 60 ? 1 : 0;
        return n;
    };
    QTest::qWait(400); // the first rows' entrance
    const int standing = lit();
    ASSERT_GT(standing, 500) << "the rows are drawn";

    // Each frame as the window draws it, from the moment the line changes.
    QList<int> frames;
    bool recording = false;
    QObject::connect(&music(), &MusicNowPlayingStore::currentLyricLineChanged, ktv, [&] { recording = true; });
    QObject::connect(
        ktv, &QQuickWindow::frameSwapped, ktv,
        [&] {
            if (recording)
                frames << lit();
        },
        Qt::QueuedConnection);
    NowPlayingInfo later = SungTrack::song();
    later.elapsed = 61; // the fourth line, from one minute on
    player->set(later);
    poll();
    ASSERT_EQ(music().currentLyricLine(), QStringLiteral("第四句"));
    QTest::qWait(600); // the change's transition, and more
    recording = false;
    ASSERT_GE(frames.size(), 4) << "the change was drawn";
    QStringList shown;
    for (const int n : frames)
        shown << QString::number(n);
    for (const int n : frames)
        EXPECT_GT(n, standing / 10) << "a frame without a line; lit pixels per frame: "
                                    << shown.join(QLatin1Char(' ')).toStdString() << " (standing " << standing << ")";
}

// A player on the bus that signals nothing while it plays (as players do): the
// panel comes up with the first line and stays over the polls that follow.
TEST(LyricWindowsOverTheBus, KtvPanelComesWithTheFirstLineAndStays)
{
    ASSERT_TRUE(PrivateSessionBus::ensure());
    FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(vlc.isReady());
    ASSERT_TRUE(vlc.setSungTrack(QStringLiteral("Song"), 200'000'000,
                                 QStringLiteral("[00:01.00]一\n[00:03.00]二\n[00:05.00]三\n[00:07.00]四\n"
                                                "[00:09.00]五\n[00:11.00]六\n[00:13.00]七")));
    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Playing")));

    // One clock for the helper's client, the store and the panels; it starts
    // now, as the helper's reports are stamped by the wall clock.
    ManualClock clock(QDateTime::currentDateTimeUtc());
    QuorvelBridgeClient::Options clientOptions;
    clientOptions.paths.script = QStringLiteral(CORVANE_BRIDGE_SCRIPT);
    clientOptions.paths.helper = QStringLiteral(CORVANE_BRIDGE_HELPER);
    clientOptions.clock = [&clock] { return clock.now(); };
    QuorvelBridgeClient client(clientOptions);
    LoopbackHttpServer lyricServices;
    const QUrl base = lyricServices.baseUrl();
    MusicNowPlayingStore::Options options;
    options.pollIntervalMs = 3'600'000; // polled by hand
    options.clock = [&clock] { return clock.now(); };
    options.lyrics.endpoints = {base, base, base, base, base};
    ImagePipeline artwork{ImagePipeline::Configuration{}};
    options.artworkPipeline = &artwork;
    TempPreferences preferences;
    AppStateEnvironment env;
    env.preferences = &*preferences;
    env.clock = &clock;
    env.music = std::make_unique<MusicNowPlayingStore>(std::make_shared<FallbackMusicProvider>(&client), options);
    env.startMonitors = false;
    env.enableSitTracker = false;
    AppState app(std::move(env));
    MusicNowPlayingStore &music = *app.music();
    app.settings().setLyricsDanmaku(true);
    app.settings().setModule(IslandModuleID::musicStream, true);
    app.settings().setAiPaneEnabled(false);
    const auto poll = [&] {
        ASSERT_TRUE(spinUntil(
            [&] {
                if (music.isRefreshing())
                    return false;
                music.refresh(true);
                return true;
            },
            20'000));
        ASSERT_TRUE(spinUntil([&] { return !music.isRefreshing(); }, 20'000));
    };
    const auto settle = [&] {
        drainEvents();
        clock.advance(130ms);
        drainEvents();
    };
    ASSERT_TRUE(spinUntil(
        [&] {
            if (!music.isRefreshing() && !music.hasLyrics())
                music.refresh(true);
            return music.hasLyrics();
        },
        20'000));

    QQmlEngine engine;
    MemoryWindowSystem ws;
    useTwoScreens(ws);
    LyricBarrageWindowManager manager(LyricBarrageWindowManager::Environment{&ws, nullptr, &engine, {}});
    manager.attach(&app);
    settle();
    EXPECT_EQ(music.currentLyricLine(), QString()) << "before the first line";
    EXPECT_TRUE(!manager.ktvWindow() || !manager.ktvWindow()->isVisible());

    // The first line begins between two polls: the panel comes with it.
    clock.advance(1500ms);
    ASSERT_TRUE(spinUntil([&] { return music.currentLyricLine() == QStringLiteral("一"); }));
    settle();
    ASSERT_TRUE(manager.ktvWindow());
    EXPECT_TRUE(manager.ktvWindow()->isVisible());

    // Polls find the same record, and the line moves on with the clock.
    for (const char *line : {"二", "三", "四", "五", "六"}) {
        SCOPED_TRACE(line);
        clock.advance(2000ms);
        poll();
        settle();
        EXPECT_EQ(music.currentLyricLine(), QString::fromUtf8(line));
        EXPECT_TRUE(manager.ktvWindow()->isVisible());
    }
}

// On a real X server with a window manager (run by LyricWindowsUnderX).
class LyricWindowsOnX : public LyricWindows {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under Xvfb through LyricWindowsUnderX";
        LyricWindows::SetUp();
        windows = X11WindowSystem::open();
        ASSERT_TRUE(windows);
        makeManager(*windows, &windows->ewmh());
    }
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(10'000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    // Client windows bottom to top, as the window manager stacks them.
    [[nodiscard]] int stackIndex(quint32 window) const
    {
        const QList<WindowInfo> list = windows->ewmh().clientWindows(false);
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == window)
                return i;
        return -1;
    }
    std::unique_ptr<X11WindowSystem> windows;
};

TEST_F(LyricWindowsOnX, PanelsKeepAboveOnEveryDesktopAndCinemaTakesEscape)
{
    IslandPanel *ktv = manager->ktvWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ktv));
    const quint32 id = quint32(ktv->winId());
    ASSERT_TRUE(spinUntil([&] {
        const auto states = windows->ewmh().windowStateNames(id);
        return states.contains("_NET_WM_STATE_ABOVE") && states.contains("_NET_WM_STATE_SKIP_TASKBAR");
    }));
    // The window manager takes the requests one by one: the desktop may come after the states.
    EXPECT_TRUE(spinUntil([&] { return windows->ewmh().isOnAllDesktops(id); })) << "on every desktop";
    EXPECT_TRUE(windows->ewmh().inputRegion(id).isEmpty()) << "locked: an empty input shape";
    const QRect screen = windows->primaryScreen()->availableGeometry;
    const QSize size(int(std::min(0.46 * screen.width(), 560.0) + 0.5), 200);
    // The window manager may place a window anew as it maps it; the next sync
    // (each poll of the store leads to one) puts it back.
    EXPECT_TRUE(spinUntil([&] {
        manager->sync();
        return ktv->geometry().size() == size && ktv->geometry().x() == screen.x() + 28;
    })) << ktv->geometry().x()
        << "," << ktv->geometry().y();

    // Cinema: over the whole screen with the keyboard focus; a real Escape key
    // from the X server (no grab anywhere) ends it.
    settings().setLyricsCinemaMode(true);
    settle();
    IslandPanel *cinema = manager->cinemaWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cinema));
    EXPECT_EQ(cinema->geometry(), windows->primaryScreen()->geometry);
    ASSERT_TRUE(spinUntil([&] { return cinema->isActive(); }));
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(spinUntil([&] { return !settings().lyricsCinemaMode(); }));
    settle();
    EXPECT_FALSE(cinema->isVisible());
    EXPECT_TRUE(ktv->isVisible());
}

TEST_F(LyricWindowsOnX, SyncWithNothingNewLeavesTheStackingAlone)
{
    IslandPanel *ktv = manager->ktvWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ktv));
    const quint32 id = quint32(ktv->winId());
    // Another always-on-top window, raised over the panel by the user.
    QQuickView other;
    other.setTitle(QStringLiteral("other"));
    other.setFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    other.setGeometry(ktv->geometry());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.raise();
    const quint32 otherId = quint32(other.winId());
    ASSERT_TRUE(spinUntil([&] { return stackIndex(otherId) > stackIndex(id) && stackIndex(id) >= 0; }));

    for (int i = 0; i < 3; ++i) {
        manager->sync();
        poll(); // every poll publishes the idle flag, which leads to a sync
        settle();
    }
    // A raise would reach the window manager well within this wait for it.
    spinUntil([] { return false; }, 300);
    EXPECT_GT(stackIndex(otherId), stackIndex(id)) << "an unchanged sync raised the panel";

    // A change of place raises it again.
    settings().setLyricsPaneSide(QStringLiteral("right"));
    settle();
    ASSERT_TRUE(spinUntil([&] { return stackIndex(id) > stackIndex(otherId); }));
}

TEST(LyricWindowsUnderX, OnARealXServer)
{
    expectTestsPassOnPrivateX(QStringLiteral("LyricWindowsOnX.*"));
}

} // namespace
