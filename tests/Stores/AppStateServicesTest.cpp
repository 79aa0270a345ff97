#include "Models/IslandModuleID.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AppMonitors.h"
#include "Stores/AppState.h"
#include "Stores/NotificationCoordinator.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An application state whose metrics read a fixture tree and whose weather hosts
// are a loopback server. Nothing starts on its own; the test polls by hand.
struct ServicesFixture {
    ServicesFixture()
    {
        write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 100 kB\n"); // 90 % used
        write("proc/stat", "cpu  10 0 10 80 0 0 0 0\n");
        write("sys/class/power_supply/BAT0/type", "Battery\n");
        write("sys/class/power_supply/BAT0/capacity", "12\n");
        write("sys/class/power_supply/BAT0/status", "Discharging\n");
    }
    void write(const char *relative, const char *content)
    {
        const QString path = tree.filePath(QString::fromLatin1(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    std::unique_ptr<AppState> build(bool startServices = false, bool waitForFirstFrame = false)
    {
        AppStateEnvironment env;
        env.startServices = startServices;
        env.servicesWaitForFirstFrame = waitForFirstFrame;
        env.preferences = &*prefs;
        env.clock = &clock;
        env.startMonitors = false;
        env.enableSitTracker = false;
        env.systemStats = {tree.filePath(QStringLiteral("proc")), tree.filePath(QStringLiteral("sys")), tree.path()};
        env.weatherEndpoints.geocoding = env.weatherEndpoints.forecast = env.weatherEndpoints.ipGeo =
            env.weatherEndpoints.ipWhois = server.baseUrl();
        return std::make_unique<AppState>(std::move(env));
    }
    QTemporaryDir tree;
    TempPreferences prefs;
    ManualClock clock{QDateTime(QDate(2026, 7, 20), QTime(9, 0), QTimeZone::utc())};
    LoopbackHttpServer server;
};

TEST(AppStateServices, ServicesAreBuiltOnlyOnceASettingUsesThem)
{
    ServicesFixture f;
    f.prefs->set(QStringLiteral("tulnar.enabledModules"), QStringList{});
    auto app = f.build();
    EXPECT_FALSE(app->hasMetrics());
    EXPECT_FALSE(app->hasWeather());

    app->settings().setCustomIconsEnabled(true);
    EXPECT_FALSE(app->hasMetrics()); // no side picked yet
    app->settings().setRightIcon(CompactIconKind::cpu);
    EXPECT_TRUE(app->hasMetrics());
    EXPECT_FALSE(app->metrics()->isRunning()); // started only by the application

    app->settings().setWeatherAlertsEnabled(true);
    ASSERT_TRUE(app->hasWeather());
    EXPECT_EQ(app->weather()->refreshIntervalMs(), 30 * 60 * 1000);
    app->settings().setWeatherCheckMinutes(15);
    EXPECT_EQ(app->weather()->refreshIntervalMs(), 15 * 60 * 1000);
    drainEvents();
    EXPECT_TRUE(f.server.requests().isEmpty());
}

// The metrics run only while something on screen shows their figures, and
// read only those: a card that built them once leaves no tick behind on the
// collapsed island, and a page or card that shows none wakes nothing.
TEST(AppStateServices, MetricsReadOnlyWhatIsShownWhileItIsShown)
{
    ServicesFixture f;
    f.prefs->set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("systemMonitor")});
    auto app = f.build(true);
    AppSettings &settings = app->settings();
    ASSERT_TRUE(app->hasMetrics());
    EXPECT_FALSE(app->metrics()->isRunning());

    using Figure = SystemMetrics::Figure;
    using Figures = SystemMetrics::Figures;
    const Figures labels =
        Figure::clock | Figure::network | Figure::battery | Figure::processor | Figure::memory | Figure::disk;
    const struct {
        const char *name;
        std::function<void(bool)> show;
        Figures figures;
    } readers[] = {
        {"the system monitor card", [&](bool on) { settings.setIslandExpanded(on); },
         SystemMetrics::allFigures & ~Figures(Figure::clock)},
        {"the calendar card: today, to the minute",
         [&](bool on) {
             settings.setEnabledModules({IslandModuleID::calendarWeather, IslandModuleID::todos});
             settings.setIslandExpanded(on);
         },
         Figure::clock},
        {"cards that show no figure",
         [&](bool on) {
             settings.setEnabledModules({IslandModuleID::todos, IslandModuleID::quickNote});
             settings.setIslandExpanded(on);
         },
         {}},
        {"the home page's label tiles", [&](bool on) { app->setMainWindowShown(on); }, labels},
        {"from the home page to another",
         [&](bool on) {
             app->setMainWindowShown(on);
             app->navigate(on ? SidebarItem::settings : SidebarItem::home);
         },
         {}},
        {"the device rules", [&](bool on) { settings.setDeviceAlertsEnabled(on); },
         Figure::battery | Figure::processor | Figure::memory | Figure::disk},
        {"a side label",
         [&](bool on) {
             settings.setCustomIconsEnabled(on);
             settings.setLeftIcon(on ? std::optional(CompactIconKind::cpu) : std::nullopt);
         },
         Figure::processor},
    };
    for (const auto &reader : readers) {
        SCOPED_TRACE(reader.name);
        reader.show(true);
        EXPECT_EQ(app->metrics()->shownFigures(), reader.figures);
        EXPECT_EQ(app->metrics()->isRunning(), bool(reader.figures));
        reader.show(false);
        EXPECT_EQ(app->metrics()->shownFigures(), Figures());
        EXPECT_FALSE(app->metrics()->isRunning());
    }
}

// The default calendar card's weather is built when the card first reads it;
// the alert rules' weather is fetched only once the island is on screen:
// nothing of the network runs before its first frame.
TEST(AppStateServices, WeatherWaitsForItsCardOrTheIslandsFirstFrame)
{
    ServicesFixture f;
    EXPECT_FALSE(f.build(true, true)->hasWeather());

    f.prefs->set(QStringLiteral("tulnar.weatherAlertsEnabled"), true);
    auto app = f.build(true, true);
    ASSERT_TRUE(app->hasWeather());
    EXPECT_FALSE(app->weather()->isRunning());
    drainEvents();
    EXPECT_TRUE(f.server.requests().isEmpty());

    app->firstFrameShown();
    EXPECT_TRUE(app->weather()->isRunning());
    EXPECT_TRUE(spinUntil([&] { return !f.server.requests().isEmpty(); }));
}

TEST(AppStateServices, DeviceAlertsReadTheMetrics)
{
    ServicesFixture f;
    auto app = f.build();
    AppSettings &settings = app->settings();
    settings.setDeviceAlertsEnabled(true);
    settings.setHighCPUThreshold(85);
    app->monitors()->pollNotifications();
    const auto titles = [&] {
        QStringList out;
        for (const auto &n : app->notifications()->pendingNotices())
            out.append(n.id + QLatin1Char('=') + n.title);
        return out;
    };
    EXPECT_TRUE(titles().contains(QStringLiteral("battery=电量低 12%")));
    EXPECT_TRUE(titles().contains(QStringLiteral("cpu=系统占用偏高 90%"))); // memory, the larger share
    // Put away from the pill, a condition stays away while it holds.
    app->dismissShownNotice();
    app->monitors()->pollNotifications();
    EXPECT_FALSE(titles().contains(QStringLiteral("battery=电量低 12%")));
    EXPECT_TRUE(titles().contains(QStringLiteral("cpu=系统占用偏高 90%")));
    // The fixture's home volume is the real disk of this machine: no storage notice
    // unless it is nearly full, and never one for a volume that could not be read.
    f.write("sys/class/power_supply/BAT0/status", "Charging\n");
    app->metrics()->refresh(true);
    app->monitors()->pollNotifications();
    EXPECT_FALSE(titles().join(QLatin1Char(' ')).contains(QStringLiteral("battery=")));
    // Once it has ended, the next low battery is told again.
    f.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    app->metrics()->refresh(true);
    app->monitors()->pollNotifications();
    EXPECT_TRUE(titles().contains(QStringLiteral("battery=电量低 12%")));
}

TEST(AppStateServices, WeatherAlertsReadTheStoredSnapshotAndItsChanceOfRain)
{
    ServicesFixture f;
    WeatherSnapshot stored;
    stored.city = QStringLiteral("杭州");
    stored.condition = QStringLiteral("多云");
    stored.symbolName = QStringLiteral("cloud.sun.fill");
    stored.temperature = 26;
    stored.humidity = 70;
    stored.tomorrowCondition = QStringLiteral("阴");
    stored.fetchedAt = f.clock.now().addSecs(-3600); // its coming hour is over
    stored.precipitationProbability = 40;
    stored.nextHourPrecipitationProbability = 80;
    f.prefs->set(QStringLiteral("tulnar.weather.snapshot"), stored.toJson());
    auto app = f.build();
    app->settings().setWeatherAlertsEnabled(true);
    app->settings().setRainProbability(30);
    app->monitors()->pollNotifications();
    auto notice = app->notifications()->highestPending();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, QStringLiteral("weather-auto"));
    EXPECT_EQ(notice->title, QStringLiteral("降雨概率 40% · 注意降雨")); // the figure it compared
    // A weather alert is a one-time report: it leaves after its lifetime.
    const auto alertQueued = [&] { return app->notifications()->highestPending()->id == u"weather-auto"; };
    f.clock.advanceSeconds(NoticeLifetime::weatherAlert - 1);
    EXPECT_TRUE(alertQueued());
    f.clock.advanceSeconds(1);
    EXPECT_FALSE(alertQueued()); // the morning's water reminder is left

    // A fresh snapshot's coming hour counts, and comes first.
    stored.fetchedAt = f.clock.now().addSecs(-20 * 60);
    f.prefs->set(QStringLiteral("tulnar.weather.snapshot"), stored.toJson());
    auto fresh = f.build();
    fresh->settings().setWeatherAlertsEnabled(true);
    fresh->monitors()->pollNotifications();
    notice = fresh->notifications()->highestPending();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, QStringLiteral("一小时内可能下雨 · 降雨概率 80%"));
}

} // namespace
