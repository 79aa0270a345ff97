#include "DynamicIsland/IslandCompactFeed.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AppMonitors.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Music/MusicPlaybackProvider.h"

#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/OnePlayer.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CompactFeed : public ::testing::Test {
protected:
    TempPreferences prefs;
    ManualClock clock;
    std::unique_ptr<AppState> app = makeQuietAppState(*prefs, clock);
    AppSettings &settings = app->settings();
    PomodoroEngine &pomodoro = *app->pomodoro();
    NotificationCoordinator &notices = *app->notifications();
    IslandCompactModel model;
    IslandCompactFeed feed{*app, model};
};

TEST_F(CompactFeed, RunningFocusTimerWinsAndWidensTheIsland)
{
    notices.enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::high, clock.now());
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("notice"));
    EXPECT_FALSE(feed.widthInputs().pomodoroRunning);

    pomodoro.start();
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("pomodoro"));
    EXPECT_EQ(model.primaryText(), QStringLiteral("25:00"));
    EXPECT_TRUE(feed.widthInputs().pomodoroRunning);

    pomodoro.pause(); // a paused timer gives way again
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("notice"));
}

TEST_F(CompactFeed, ChangesWithinOneTurnAreResolvedOnce)
{
    int resolutions = 0;
    QObject::connect(&feed, &IslandCompactFeed::resolved, [&] { ++resolutions; });
    settings.setCustomIconsEnabled(true);
    settings.setLeftIcon(CompactIconKind::clock);
    pomodoro.start();
    notices.enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::normal, clock.now());
    EXPECT_EQ(resolutions, 0);
    drainEvents();
    EXPECT_EQ(resolutions, 1);
    EXPECT_EQ(model.kind(), QStringLiteral("pomodoro"));
    EXPECT_EQ(model.leadingKind(), QStringLiteral("label"));
}

// This test process in front of a window system held in memory, with a 2 s dwell time.
class CompactFeedFrontApp : public ::testing::Test {
protected:
    CompactFeedFrontApp()
    {
        windows.active = 7;
        windows.activePid = qint32(::getpid());
        app->settings().setDwellSeconds(2);
    }
    TempPreferences prefs;
    ManualClock clock;
    MemoryWindowSystem windows;
    std::unique_ptr<AppState> app = makeQuietAppState(*prefs, clock, &windows);
    IslandCompactModel model;
    IslandCompactFeed feed{*app, model};
};

// This test process stands in front; only a later sample, once the dwell time has
// passed, settles it, and samples that change nothing reach no further than the feed.
TEST_F(CompactFeedFrontApp, SettlesOnALaterSampleAndStaysQuietWhileNothingChanges)
{
    app->settings().setFrontAppLink(true);
    int samples = 0;
    int resolutions = 0;
    QObject::connect(app->monitors(), &AppMonitors::frontAppSampled, [&] { ++samples; });
    QObject::connect(&feed, &IslandCompactFeed::resolved, [&] { ++resolutions; });
    const auto sample = [&] {
        const int before = samples;
        app->monitors()->pollFrontApp();
        ASSERT_TRUE(spinUntil([&] { return samples > before; }));
        drainEvents();
    };

    sample();
    EXPECT_EQ(model.kind(), QStringLiteral("idle"));
    clock.advanceSeconds(2);
    sample();
    EXPECT_EQ(model.kind(), QStringLiteral("frontApp"));
    EXPECT_EQ(model.frontAppPath(), QCoreApplication::applicationFilePath());

    const int shown = resolutions;
    clock.advanceSeconds(2);
    sample();
    sample();
    EXPECT_EQ(resolutions, shown);
}

// The front application is read only while the island links to it: when the
// front window changes and once more when the dwell time has passed; a timer
// runs only while its memory, which changes all the time, is shown.
TEST_F(CompactFeedFrontApp, IsFollowedByWindowEventsOnlyWhileLinked)
{
    AppSettings &settings = app->settings();
    AppMonitors &monitors = *app->monitors();
    int samples = 0;
    QObject::connect(&monitors, &AppMonitors::frontAppSampled, [&] { ++samples; });
    monitors.start();

    Q_EMIT windows.activeWindowChanged();
    drainEvents();
    EXPECT_EQ(samples, 0);
    EXPECT_FALSE(monitors.isFrontAppPolling());

    settings.setFrontAppLink(true);
    ASSERT_TRUE(spinUntil([&] { return samples == 1; }));
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("idle"));
    EXPECT_FALSE(monitors.isFrontAppPolling());
    clock.advanceSeconds(2.1); // the dwell time passes: one more sample settles it
    ASSERT_TRUE(spinUntil([&] { return samples == 2; }));
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("frontApp"));
    clock.advanceSeconds(60); // settled: nothing more is read until the front changes
    drainEvents();
    EXPECT_EQ(samples, 2);

    Q_EMIT windows.activeWindowChanged();
    ASSERT_TRUE(spinUntil([&] { return samples == 3; }));

    settings.setFrontAppInfoMode(QStringLiteral("memory"));
    EXPECT_TRUE(monitors.isFrontAppPolling());
    settings.setFrontAppInfoMode(QStringLiteral("name"));
    EXPECT_FALSE(monitors.isFrontAppPolling());
    settings.setFrontAppInfoMode(QStringLiteral("memory"));
    settings.setFrontAppLink(false);
    EXPECT_FALSE(monitors.isFrontAppPolling());
}

// While music is live the collapsed island keeps its music width, also when a
// notice, a focus run or the front application has the pill.
TEST(CompactFeedMusic, MusicWidthFollowsALivePlayerWhateverThePillShows)
{
    struct Case {
        const char *name;
        bool playing;
        bool musicModule;
        bool showSongTitle;
        bool showLyrics;
        bool musicPriority;
        const char *pending; // "notice" (high), "focus" or ""
        QString kind;
        bool live;
        double width;
    };
    const Case cases[] = {
        {"music shown", true, true, true, true, true, "", QStringLiteral("music"), true, 420},
        {"high notice over music", true, true, true, true, true, "notice", QStringLiteral("notice"), true, 420},
        {"focus run over music", true, true, true, true, false, "focus", QStringLiteral("pomodoro"), true, 420},
        {"lyrics only", true, true, false, true, true, "", QStringLiteral("music"), true, 420},
        {"title and lyrics off", true, true, false, false, true, "notice", QStringLiteral("notice"), false, 160},
        {"music card off", true, false, true, true, true, "focus", QStringLiteral("pomodoro"), false, 200},
        {"no player", false, true, true, true, true, "", QStringLiteral("idle"), false, 160},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempPreferences prefs;
        ManualClock clock;
        OnePlayerAppState player(*prefs, clock, c.playing);
        AppState &app = *player.app;
        MusicNowPlayingStore &music = *app.music();
        ASSERT_TRUE(spinUntil([&] { return !music.isRefreshing() && music.isIdle() != c.playing; }));

        AppSettings &settings = app.settings();
        settings.setModule(IslandModuleID::musicStream, c.musicModule);
        settings.setShowSongTitle(c.showSongTitle);
        settings.setShowLyrics(c.showLyrics);
        settings.setMusicPriority(c.musicPriority);
        IslandCompactModel model;
        IslandCompactFeed feed{app, model};
        if (QLatin1String(c.pending) == QLatin1String("notice"))
            app.notifications()->enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::high,
                                         clock.now());
        if (QLatin1String(c.pending) == QLatin1String("focus"))
            app.pomodoro()->start();
        drainEvents();

        EXPECT_EQ(model.kind(), c.kind);
        EXPECT_EQ(feed.widthInputs().musicLive, c.live);
        EXPECT_EQ(IslandPlacement::compactWidth(feed.widthInputs()), c.width);
    }
}

} // namespace

namespace {

TEST_F(CompactFeed, SideLabelsShowTheMetricsTextsAndFollowTheirTick)
{
    EXPECT_FALSE(app->hasMetrics()); // nothing asks for labels yet
    settings.setCustomIconsEnabled(true);
    settings.setLeftIcon(CompactIconKind::clock);
    settings.setRightIcon(CompactIconKind::weather);
    drainEvents();
    SystemMetrics *metrics = app->metrics();
    ASSERT_TRUE(metrics);
    EXPECT_EQ(model.leading(), IslandCompactFace::Leading::label);
    EXPECT_EQ(model.leadingText(), metrics->singleLineLabel(CompactIconKind::clock));
    EXPECT_EQ(model.leadingText().size(), 5); // "HH:mm"
    EXPECT_TRUE(app->hasWeather()) << "a weather label starts the forecast";
    EXPECT_EQ(model.trailingText(), QStringLiteral("—")) << "no forecast yet: nothing made up";

    const QString before = model.leadingText();
    clock.advanceSeconds(60);
    metrics->refresh();
    drainEvents();
    EXPECT_NE(model.leadingText(), before);
    EXPECT_EQ(model.leadingText(), metrics->singleLineLabel(CompactIconKind::clock));
}

// The weather labels follow the forecast: a dash until one is published (here
// by a loopback server), then its figures, on the next turn and not the next tick.
TEST(CompactFeedWeather, WeatherLabelsTurnFromADashToTheForecast)
{
    LoopbackHttpServer server;
    server.route(QStringLiteral("/json/"),
                 LoopbackHttpServer::Response{200, R"({"city":"杭州","latitude":30,"longitude":120})"});
    server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, R"({"current":{
      "temperature_2m":4,"relative_humidity_2m":81,"apparent_temperature":1,"weather_code":61,
      "wind_speed_10m":18,"wind_direction_10m":92},"daily":{"time":["2026-12-10"],"weather_code":[61],
      "temperature_2m_max":[6.4],"temperature_2m_min":[-1.2]}})"});
    TempPreferences prefs;
    ManualClock clock;
    AppStateEnvironment env;
    env.preferences = &*prefs;
    env.clock = &clock;
    env.startMonitors = false;
    env.enableSitTracker = false;
    env.weatherEndpoints.geocoding = env.weatherEndpoints.forecast = env.weatherEndpoints.ipGeo =
        env.weatherEndpoints.ipWhois = server.baseUrl();
    AppState app(std::move(env));
    IslandCompactModel model;
    IslandCompactFeed feed{app, model};
    app.settings().setCustomIconsEnabled(true);
    app.settings().setLeftIcon(CompactIconKind::tempRange);
    app.settings().setRightIcon(CompactIconKind::windDirection);
    drainEvents();
    EXPECT_EQ(model.leadingText(), QStringLiteral("—"));
    EXPECT_EQ(model.trailingText(), QStringLiteral("—"));

    ASSERT_TRUE(app.hasWeather());
    app.weather()->refresh();
    ASSERT_TRUE(spinUntil([&] { return !app.weather()->loading(); }));
    drainEvents();
    EXPECT_EQ(model.leadingText(), QStringLiteral("-1°~6°"));
    EXPECT_EQ(model.trailingText(), QStringLiteral("东风"));
}

} // namespace
