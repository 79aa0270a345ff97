#include "DynamicIsland/IslandCalendarWeatherModel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Platform/Motion/SystemReduceMotion.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/TodoStore.h"
#include "Theme/WeatherAtmosphereDrawn.h"
#include "Theme/WeatherAtmosphereTimeline.h"

#include "IslandCardHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempPreferences.h"

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <optional>

namespace {

// The calendar-and-weather card in the real island window (offscreen), over the
// application state's own metrics, weather service and todo store on temporary
// preferences; no weather fetch reaches a server.
class CalendarWeatherCard : public IslandCardHost {
protected:
    IslandCalendarWeatherModel *model = nullptr;

    void openCard(QDateTime now = QDateTime(QDate(2026, 4, 30), QTime(10, 0)))
    {
        store.clock.setWallClock(now);
        host({IslandModuleID::calendarWeather});
        app.metrics()->refresh(true);
        ASSERT_TRUE(open(QStringLiteral("calendarWeather")));
        model = cardObject<IslandCalendarWeatherModel>(QStringLiteral("calendarWeather"),
                                                       QStringLiteral("calendarWeatherModel"));
        ASSERT_TRUE(model);
        // The strip fades in after the card has loaded.
        QQuickItem *strip = item(QStringLiteral("islandModuleStrip"));
        ASSERT_TRUE(strip && strip->parentItem());
        ASSERT_TRUE(spinUntil([&] { return strip->parentItem()->opacity() == 1; }, 5000));
        // The month shows once all its days are made, which a slow machine may
        // finish after the fade.
        ASSERT_TRUE(spinUntil(
            [&] {
                const QQuickItem *grid = item(QStringLiteral("calendarDayGrid"));
                return grid && grid->isVisible();
            },
            5000));
    }

    // A snapshot stored by an earlier run, as the weather service finds it when built.
    void storeSnapshot(const QDateTime &fetchedAt)
    {
        const WeatherSnapshot s{.city = QStringLiteral("杭州"),
                                .condition = QStringLiteral("小雨"),
                                .symbolName = QStringLiteral("cloud.rain.fill"),
                                .temperature = 7,
                                .feelsLike = 5,
                                .humidity = 80,
                                .windKmh = 12,
                                .todayLow = 3,
                                .todayHigh = 9,
                                .tomorrowLow = 2,
                                .tomorrowHigh = 8,
                                .tomorrowCondition = QStringLiteral("阴"),
                                .fetchedAt = fetchedAt,
                                // An older forecast without these.
                                .precipitationProbability = std::nullopt,
                                .windDirection = std::nullopt,
                                .nextHourPrecipitationProbability = std::nullopt};
        store.prefs->set(QStringLiteral("tulnar.weather.snapshot"), s.toJson());
    }

    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    void clickOn(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target && target->isVisible()) << name.toStdString();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        drainEvents();
    }

    void key(Qt::Key k)
    {
        QTest::keyClick(window(), k);
        drainEvents();
    }
};

// Without a snapshot the card says there is no weather yet (nothing made up:
// no temperature, no range, no backdrop), beside the automatic city, the
// holiday countdown and today's sign; the card keeps the module kit's width.
TEST_F(CalendarWeatherCard, ShowsNoWeatherBeforeASnapshotBesideCountdownAndSign)
{
    ASSERT_NO_FATAL_FAILURE(openCard(QDateTime(QDate(2026, 12, 10), QTime(10, 0))));
    EXPECT_EQ(item(QStringLiteral("moduleCard_calendarWeather"))->width(), 400);
    EXPECT_EQ(text(QStringLiteral("calendarConditionText")), QStringLiteral("暂无天气数据"));
    EXPECT_EQ(text(QStringLiteral("calendarTemperatureText")), QStringLiteral("—"));
    EXPECT_FALSE(item(QStringLiteral("calendarRange"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("weatherBackdrop"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("calendarDetailLine")), QStringLiteral("正在获取天气…"));
    EXPECT_EQ(text(QStringLiteral("calendarCityText")), QStringLiteral("自动定位"));
    EXPECT_FALSE(item(QStringLiteral("calendarWeatherAge"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("calendarMonthTitle")), QStringLiteral("12月"));

    // The next tick on a holiday turns the countdown into a greeting.
    store.clock.setWallClock(QDateTime(QDate(2026, 4, 30), QTime(10, 0)));
    app.metrics()->refresh();
    drainEvents();
    EXPECT_EQ(text(QStringLiteral("calendarHolidayText")), QStringLiteral("劳动节还有 1 天"));
    EXPECT_EQ(model->zodiacName(), QStringLiteral("金牛座"));
    // The new month's days are there with it, not made later.
    EXPECT_EQ(text(QStringLiteral("calendarMonthTitle")), QStringLiteral("4月"));
    EXPECT_TRUE(item(QStringLiteral("calendarDayGrid"))->isVisible());
    QQuickItem *today = item(QStringLiteral("calendarDay_2026-04-30"));
    ASSERT_TRUE(today);
    EXPECT_TRUE(today->property("isToday").toBool());
    EXPECT_EQ(today->position(), QPointF(3 * 30, 4 * 23)) << "a Thursday, in the fifth week";
    store.clock.setWallClock(QDateTime(QDate(2026, 5, 2), QTime(0, 0, 1)));
    app.metrics()->refresh();
    drainEvents();
    EXPECT_EQ(text(QStringLiteral("calendarHolidayText")), QStringLiteral("今天劳动节，假期愉快！"));
    EXPECT_EQ(text(QStringLiteral("calendarMonthTitle")), QStringLiteral("5月"));
}

// A click on the sign's chip opens the sign's panel beside it (made at that first
// click); a second click closes it, and a third opens the same panel again.
TEST_F(CalendarWeatherCard, TheSignsChipOpensAndClosesItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(openCard(QDateTime(QDate(2026, 12, 10), QTime(10, 0))));
    QQuickItem *chip = item(QStringLiteral("calendarZodiacChip"));
    ASSERT_TRUE(chip);
    const auto panel = [&]() -> QObject * {
        for (QObject *o : item(QStringLiteral("moduleCard_calendarWeather"))->findChildren<QObject *>())
            if (o->objectName() == QLatin1String("calendarZodiacPanel"))
                return o;
        return nullptr;
    };
    EXPECT_FALSE(panel()) << "made at the first click";
    const QPoint centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint();
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(spinUntil([&] { return panel() && panel()->property("opened").toBool(); }, 3000));
    QObject *made = panel();
    EXPECT_EQ(made->property("calendar").value<QObject *>(), model);
    auto *background = made->property("background").value<QQuickItem *>();
    ASSERT_TRUE(background);
    const QRectF shown = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    EXPECT_GE(shown.left(), chip->mapToScene(QPointF(chip->width(), 0)).x()) << "beside the chip, right of it";
    EXPECT_LE(shown.bottom(), window()->height());

    QTest::mouseClick(window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(spinUntil([&] { return !made->property("visible").toBool(); }, 3000));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(spinUntil([&] { return made->property("opened").toBool(); }, 3000));
    EXPECT_EQ(panel(), made);
}

// Escape with the sign's panel open closes the panel alone: the island stays
// open, and the next Escape closes it.
TEST_F(CalendarWeatherCard, EscapeClosesTheSignsPanelBeforeTheIsland)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    QObject *panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(clickOn(QStringLiteral("calendarZodiacChip")));
    ASSERT_TRUE(spinUntil(
        [&] {
            for (QObject *o : item(QStringLiteral("moduleCard_calendarWeather"))->findChildren<QObject *>())
                if (o->objectName() == QLatin1String("calendarZodiacPanel"))
                    panel = o;
            return panel && panel->property("opened").toBool();
        },
        3000));
    key(Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !panel->property("visible").toBool(); }, 3000)) << "the panel stayed open";
    EXPECT_TRUE(settings.islandExpanded()) << "Escape closed the island under the panel";
    key(Qt::Key_Escape);
    EXPECT_FALSE(settings.islandExpanded());
}

// A snapshot stored by an earlier run is real weather: the card shows it at
// once, with its age where the column has room (and always in the city's
// tooltip); the age follows the clock.
TEST_F(CalendarWeatherCard, AStoredSnapshotShowsWithItsAge)
{
    const QDateTime now(QDate(2026, 12, 10), QTime(10, 0));
    storeSnapshot(now.addSecs(-3 * 3600 - 60));
    ASSERT_NO_FATAL_FAILURE(openCard(now));

    EXPECT_EQ(text(QStringLiteral("calendarConditionText")), QStringLiteral("小雨"));
    EXPECT_EQ(text(QStringLiteral("calendarTemperatureText")), QStringLiteral("7°"));
    EXPECT_EQ(text(QStringLiteral("calendarCityText")), QStringLiteral("杭州"));
    EXPECT_TRUE(item(QStringLiteral("calendarRange"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("weatherBackdrop"))->isVisible());
    const QList<QQuickItem *> details = findItems(window()->contentItem(), QStringLiteral("calendarDetailLine"));
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details.at(1)->property("text").toString(), QStringLiteral("明天 2°~8° 阴"));
    EXPECT_EQ(model->ageText(), QStringLiteral("3 小时前更新"));

    // December has no holiday ahead in the table: the column has room for the age.
    QQuickItem *age = item(QStringLiteral("calendarWeatherAge"));
    ASSERT_FALSE(item(QStringLiteral("calendarHolidayCountdown"))->isVisible());
    EXPECT_TRUE(age->isVisible());
    EXPECT_EQ(age->property("text").toString(), QStringLiteral("3 小时前更新"));
    const QQuickItem *chip = item(QStringLiteral("calendarZodiacChip"));
    EXPECT_LE(age->mapToScene({0, age->height()}).y(), chip->mapToScene({0, 0}).y());

    store.clock.advance(std::chrono::hours(22));
    app.metrics()->refresh();
    drainEvents();
    EXPECT_EQ(age->property("text").toString(), QStringLiteral("1 天前更新"));
}

// Resting on a day with open todos opens its panel beside the cell, titled with
// the day in Chinese and below the tab bar, inside the island window. It lists
// up to eight open todos: a title over its due text while all fit so, else one
// line each with the due text at its end; only what the island's height cannot
// hold is counted as "还有 N 项…". Done todos are counted; a day without open
// todos opens no panel.
TEST_F(CalendarWeatherCard, RestingOnADayWithOpenTodosShowsItsTodos)
{
    TodoStore &todos = *app.todos();
    struct Day {
        const char *day;
        int open;
        int done;
        int rows;    // the rows shown; -1: as many as the height holds, at least five
        bool stacked;
    };
    const Day days[] = {
        {"2026-04-12", 9, 1, -1, false},
        {"2026-04-14", 6, 0, 6, false},
        {"2026-04-15", 6, 2, 6, false},
        {"2026-04-16", 8, 0, 8, false},
        {"2026-04-17", 2, 1, 2, true},
    };
    for (const Day &d : days) {
        const QString day = QString::fromLatin1(d.day);
        for (int i = 0; i < d.open; ++i)
            todos.add(QStringLiteral("%1 第%2项").arg(day).arg(i + 1), day);
        for (int i = 0; i < d.done; ++i)
            todos.setDone(todos.add(QStringLiteral("done"), day).id, true);
    }
    todos.setDone(todos.add(QStringLiteral("only done"), QStringLiteral("2026-04-13")).id, true);
    ASSERT_NO_FATAL_FAILURE(openCard());

    const auto inWindow = [&](const QString &name) { return findItem(window()->contentItem(), name); };
    // The pointer leaves the last day first (its panel may lie over the next one).
    const auto hover = [&](const QString &day) {
        QQuickItem *cell = item(QStringLiteral("calendarDay_") + day);
        ASSERT_TRUE(cell);
        QTest::mouseMove(window(), QPoint(window()->width() - 2, window()->height() - 2));
        QQuickItem *shown = inWindow(QStringLiteral("dayTodosCount"));
        ASSERT_TRUE(!shown || spinUntil([&] { return !shown->isVisible(); }, 2000));
        QTest::mouseMove(window(), cell->mapToScene(QPointF(15, 11)).toPoint());
        drainEvents();
    };
    const auto sceneRect = [](const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    QQuickItem *cardItem = item(QStringLiteral("moduleCard_calendarWeather"));
    QQuickItem *topBar = item(QStringLiteral("islandTopBar"));
    ASSERT_TRUE(cardItem && topBar);
    for (const Day &d : days) {
        SCOPED_TRACE(d.day);
        hover(QString::fromLatin1(d.day));
        QQuickItem *count = inWindow(QStringLiteral("dayTodosCount"));
        ASSERT_TRUE(count);
        ASSERT_TRUE(spinUntil([&] { return count->isVisible(); }, 2000));
        EXPECT_EQ(count->property("text").toString(), QStringLiteral("%1 待办").arg(d.open));
        // Beside the cell and below the tab bar: no higher than the card's top.
        QObject *popover = nullptr;
        for (QObject *o : cardItem->findChildren<QObject *>())
            if (o->objectName() == QLatin1String("calendarDayPopover"))
                popover = o;
        ASSERT_TRUE(popover);
        auto *panel = popover->property("background").value<QQuickItem *>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(spinUntil([&] { return !QQuickTest::qIsPolishScheduled(window()); }, 2000));
        const QRectF panelRect = sceneRect(panel);
        EXPECT_GE(panelRect.top(), cardItem->mapToScene(QPointF(0, 0)).y());
        EXPECT_GE(panelRect.top(), topBar->mapToScene(QPointF(0, topBar->height())).y());
        EXPECT_LE(panelRect.bottom(), window()->height());

        QList<QQuickItem *> rows;
        for (QQuickItem *r : findItems(window()->contentItem(), QStringLiteral("dayTodoRow")))
            if (r->isVisible())
                rows << r;
        if (d.rows >= 0) {
            EXPECT_EQ(rows.size(), d.rows);
        } else {
            EXPECT_GE(rows.size(), 5);
        }
        const qsizetype more = d.open - rows.size();
        QQuickItem *moreLine = inWindow(QStringLiteral("dayTodosMore"));
        EXPECT_EQ(moreLine->isVisible(), more > 0);
        if (more > 0) {
            EXPECT_EQ(moreLine->property("text").toString(), QStringLiteral("还有 %1 项…").arg(more));
        }
        QQuickItem *doneLine = inWindow(QStringLiteral("dayTodosDone"));
        EXPECT_EQ(doneLine->isVisible(), d.done > 0);
        if (d.done > 0) {
            EXPECT_EQ(doneLine->property("text").toString(), QStringLiteral("已完成 %1").arg(d.done));
        }
        // Every row, the counted line and the done line inside the panel, none over another.
        qreal below = panelRect.top();
        for (QQuickItem *r : rows) {
            const QRectF at = sceneRect(r);
            EXPECT_GE(at.top(), below);
            below = at.bottom();
            // The title shows, and the due text: under it or beside it.
            QQuickItem *title = nullptr;
            QQuickItem *due = nullptr;
            for (QQuickItem *t : findItems(r, QStringLiteral("dayTodoTitle")))
                if (t->isVisible())
                    title = t;
            for (QQuickItem *t : findItems(r, QStringLiteral("dayTodoDue")))
                if (t->isVisible())
                    due = t;
            ASSERT_TRUE(title && due);
            EXPECT_FALSE(title->property("text").toString().isEmpty());
            EXPECT_EQ(due->property("text").toString(), QStringLiteral("未排期"));
            if (d.stacked) {
                EXPECT_GE(sceneRect(due).top(), sceneRect(title).bottom() - 1) << "the due text under the title";
            } else {
                EXPECT_LE(sceneRect(title).right(), sceneRect(due).left()) << "the due text after the title";
            }
            EXPECT_LE(sceneRect(due).right(), panelRect.right());
        }
        for (QQuickItem *line : {moreLine, doneLine})
            if (line->isVisible()) {
                EXPECT_GE(sceneRect(line).top(), below);
                below = sceneRect(line).bottom();
            }
        EXPECT_LE(below, panelRect.bottom());
    }

    // A todo added meanwhile shows at once.
    hover(QStringLiteral("2026-04-12"));
    QQuickItem *count = inWindow(QStringLiteral("dayTodosCount"));
    todos.add(QStringLiteral("late"), QStringLiteral("2026-04-12"));
    drainEvents();
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("10 待办"));

    hover(QStringLiteral("2026-04-13"));
    EXPECT_FALSE(count->isVisible()) << "only done todos: no panel";
    EXPECT_TRUE(item(QStringLiteral("calendarDay_2026-04-13"))->property("todoCount").toInt() == 1);
}

// The card made by the open island between frames, with the engine's incubation
// stepped by hand.
class CalendarWeatherCardMadeInSteps : public IslandMadeInSteps {};

// The days are made one by one as the card is: at no step does the month grid
// show with a day missing (the others moved up into its place) or still blank.
TEST_F(CalendarWeatherCardMadeInSteps, TheMonthGridShowsWholeOrNotAtAll)
{
    store.clock.setWallClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    host({IslandModuleID::calendarWeather}, &engine);
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    while (controller->frameAnimator().isRunning())
        controller->frameAnimator().tick();
    int steps = 0;
    int shownWhole = 0;
    const auto cardReady = [&] {
        QQuickItem *card = item(QStringLiteral("moduleCard_calendarWeather"));
        return card && card->property("status").toInt() == 1 /* Loader.Ready */;
    };
    for (; steps < 20000 && !(cardReady() && incubation.incubatingObjectCount() == 0); ++steps) {
        incubation.step();
        QCoreApplication::processEvents();
        QQuickItem *grid = item(QStringLiteral("calendarDayGrid"));
        if (!grid || !grid->isVisible())
            continue;
        QList<QQuickItem *> days;
        int inModel = 0;
        for (QQuickItem *child : grid->childItems()) {
            if (child->inherits("QQuickRepeater"))
                inModel = child->property("count").toInt();
            else
                days.append(child);
        }
        if (days.isEmpty())
            continue;
        ASSERT_EQ(days.size(), inModel) << "step " << steps;
        for (QQuickItem *day : days)
            ASSERT_FALSE(day->objectName().isEmpty()) << "a day shown before it was made, step " << steps;
        ++shownWhole;
    }
    ASSERT_TRUE(cardReady()) << "the card was not made in " << steps << " steps";
    EXPECT_GT(steps, 10) << "made in steps";
    EXPECT_GT(shownWhole, 0);
    // The grid places its days when it is next polished, before the frame that shows them.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(controller->panel()));
    EXPECT_EQ(item(QStringLiteral("calendarDay_2026-12-01"))->position(), QPointF(30, 0));

    // A new month makes the days again; the grid shows them all.
    store.clock.setWallClock(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    app.metrics()->refresh();
    drainEvents();
    QQuickItem *newYear = item(QStringLiteral("calendarDay_2027-01-01"));
    ASSERT_TRUE(newYear);
    EXPECT_TRUE(newYear->isVisible());
    EXPECT_EQ(newYear->position(), QPointF(4 * 30, 0)) << "a Friday";
}

// The sun's disc lies over the month grid's first rows: the dates there stay
// on a dark ground, as elsewhere on the card.
TEST_F(CalendarWeatherCard, DatesReadOverTheSunsDisc)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    storeSnapshot(now.addSecs(-600)); // the backdrop shows real weather only
    ASSERT_NO_FATAL_FAILURE(openCard(now));
    QQuickItem *backdrop = item(QStringLiteral("weatherBackdrop"));
    ASSERT_TRUE(backdrop);
    backdrop->setProperty("kind", int(WeatherAtmosphereKind::sun));
    // Measured once the card has bloomed into place.
    ASSERT_TRUE(spinUntil(
        [&] {
            for (QQuickItem *i = backdrop; i; i = i->parentItem())
                if (i->scale() != 1 || (i != backdrop && i->opacity() != 1))
                    return false;
            return true;
        },
        3000));
    drainEvents();
    // The disc's centre, where the scene draws it, and the date cell nearest to it.
    const QPointF sun = backdrop->mapToScene(QPointF(0.72 * backdrop->width(), 0.28 * backdrop->height()));
    QRectF nearest;
    for (int d = 1; d <= 31; ++d) {
        QQuickItem *cell = item(QStringLiteral("calendarDay_2026-12-%1").arg(d, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(cell);
        const QRectF r = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        if (nearest.isNull() || QLineF(r.center(), sun).length() < QLineF(nearest.center(), sun).length())
            nearest = r;
    }
    ASSERT_LT(QLineF(nearest.center(), sun).length(), 20) << "a date lies on the disc";
    const QImage shot = window()->grabWindow();
    QList<int> grays;
    for (int y = int(nearest.top()); y < int(nearest.bottom()); ++y)
        for (int x = int(nearest.left()); x < int(nearest.right()); ++x)
            grays << qGray(shot.pixel(x, y));
    std::sort(grays.begin(), grays.end());
    // Most of the cell is ground, not glyph: its median is the ground's brightness.
    EXPECT_LT(grays.at(grays.size() / 2), 64) << "the ground under the dates";
}

// Why there is no weather, from real fetch cycles against a loopback server:
// each reason the card names, and with a snapshot the reason beside its age.
TEST(IslandCalendarWeatherModel, SaysWhyThereIsNoWeather)
{
    LoopbackHttpServer server;
    TempPreferences prefs;
    ManualClock clock(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    QNetworkAccessManager network;
    SystemMetrics::Options metricsOptions;
    metricsOptions.autoStart = false;
    SystemMetrics metrics(clock, SystemStatsReader(), metricsOptions);
    WeatherService::Options options;
    options.autoStart = false;
    options.requestDeadlineMs = 300;
    options.endpoints.geocoding = options.endpoints.forecast = options.endpoints.ipGeo = options.endpoints.ipWhois =
        server.baseUrl();
    WeatherService weather(*prefs, clock, network, options);
    IslandCalendarWeatherModel model;
    model.setMetrics(&metrics);
    model.setWeather(&weather);
    EXPECT_EQ(model.detailLines(), QStringList{QStringLiteral("正在获取天气…")});

    const LoopbackHttpServer::Response silent{200, {}, "application/json", true};
    const QByteArray place = R"({"results":[{"name":"上海","latitude":31.2,"longitude":121.4}]})";
    const QByteArray forecast = R"({"current":{"temperature_2m":6,"relative_humidity_2m":70,
      "apparent_temperature":4,"weather_code":3,"wind_speed_10m":10},
      "daily":{"time":["2026-12-10","2026-12-11"],"weather_code":[3,61],"temperature_2m_max":[9,8],
      "temperature_2m_min":[2,1]}})";
    struct Case {
        const char *name;
        QString city;
        LoopbackHttpServer::Response search, ip, forecast;
        const char *line;
    };
    const Case cases[] = {
        {"no answer in time", QStringLiteral("上海"), silent, silent, silent, "无法联网，联网后自动更新"},
        {"a city nobody knows",
         QStringLiteral("Atlantis"),
         {200, R"({"generationtime_ms":0.5})"},
         silent,
         silent,
         "找不到「Atlantis」，点城市名重新输入"},
        {"no place by IP", QString(), silent, {200, R"({"success":false})"}, silent, "无法自动定位，点城市名输入城市"},
        {"an unreadable forecast",
         QStringLiteral("上海"),
         {200, place},
         silent,
         {200, "<html>"},
         "天气服务暂不可用，稍后自动重试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(QStringLiteral("/v1/search"), c.search);
        server.route(QStringLiteral("/json/"), c.ip);
        server.route(QStringLiteral("/"), c.ip);
        server.route(QStringLiteral("/v1/forecast"), c.forecast);
        weather.setCity(c.city);
        EXPECT_EQ(model.detailLines(), QStringList{QStringLiteral("正在获取天气…")}) << "while the cycle runs";
        ASSERT_TRUE(spinUntil([&] { return !weather.loading(); }, 5000));
        EXPECT_FALSE(model.hasSnapshot());
        EXPECT_EQ(model.detailLines(), QStringList{QString::fromUtf8(c.line)});
        EXPECT_TRUE(model.ageText().isEmpty());
    }

    // Once a forecast came, a failed refresh leaves it, named by its age and the reason.
    server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, place});
    server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, forecast});
    weather.setCity(QStringLiteral("上海"));
    ASSERT_TRUE(spinUntil([&] { return model.hasSnapshot(); }, 5000));
    EXPECT_EQ(model.conditionText(), QStringLiteral("阴"));
    EXPECT_EQ(model.ageText(), QStringLiteral("刚刚更新"));
    clock.advance(std::chrono::minutes(45));
    server.route(QStringLiteral("/v1/forecast"), silent);
    weather.refresh();
    ASSERT_TRUE(spinUntil([&] { return !weather.loading(); }, 5000));
    metrics.refresh();
    EXPECT_EQ(model.conditionText(), QStringLiteral("阴"));
    EXPECT_EQ(model.ageText(), QStringLiteral("45 分钟前更新 · 无法联网"));
}

// Return commits the typed city once and closes the field; the focus that the
// field then loses commits nothing more. The island is in text editing only
// while the field has focus.
TEST_F(CalendarWeatherCard, ReturnCommitsTheCityOnceAndEndsTextEditing)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    QSignalSpy committed(model, &IslandCalendarWeatherModel::cityCommitted);
    clickOn(QStringLiteral("calendarCityButton"));
    QQuickItem *field = item(QStringLiteral("calendarCityField"));
    ASSERT_TRUE(field && field->isVisible());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(app.islandTextEditing());
    EXPECT_EQ(field->property("text").toString(), QString()) << "automatic location: an empty draft";

    type(QStringLiteral("Hangzhou"));
    key(Qt::Key_Return);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.first().first().toString(), QStringLiteral("Hangzhou"));
    EXPECT_EQ(app.weather()->manualCity(), QStringLiteral("Hangzhou"));
    EXPECT_FALSE(model->editingCity());
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_FALSE(app.islandTextEditing());
    EXPECT_TRUE(item(QStringLiteral("calendarCityButton"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("calendarCityText")), QStringLiteral("Hangzhou"));

    // Opening again starts from the typed city; clearing it and clicking
    // elsewhere commits once, back to automatic location.
    clickOn(QStringLiteral("calendarCityButton"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Hangzhou"));
    key(Qt::Key_Backspace); // the draft is selected: one key clears it
    clickOn(QStringLiteral("calendarMonthTitle"));
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(app.weather()->manualCity(), QString());
    EXPECT_EQ(text(QStringLiteral("calendarCityText")), QStringLiteral("自动定位"));
    EXPECT_FALSE(app.islandTextEditing());
}

// Collapsing the island while the field has focus ends the text editing.
TEST_F(CalendarWeatherCard, CollapsingWhileEditingEndsTextEditing)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    clickOn(QStringLiteral("calendarCityButton"));
    ASSERT_TRUE(app.islandTextEditing());
    collapse();
    EXPECT_FALSE(app.islandTextEditing());
    EXPECT_FALSE(model->editingCity());
}

// A quick reopen shows the same card again, with what it showed on closing
// reset; once the island has stayed closed a while the card is gone.
TEST_F(CalendarWeatherCard, AQuickReopenFindsTheSameCardAndALateOneBuildsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    const auto built = [&] {
        QQuickItem *loader = item(QStringLiteral("moduleCard_calendarWeather"));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    };
    QPointer<QQuickItem> card = built();
    ASSERT_TRUE(card);
    card->setProperty("showZodiac", true);
    collapse();
    ASSERT_FALSE(settings.islandExpanded());
    EXPECT_TRUE(card) << "kept while closed";
    EXPECT_FALSE(card->property("showZodiac").toBool());

    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose - std::chrono::milliseconds(1));
    drainEvents();
    ASSERT_TRUE(open(QStringLiteral("calendarWeather")));
    EXPECT_EQ(built(), card.data());
    EXPECT_TRUE(item(QStringLiteral("moduleCard_calendarWeather"))->property("shown").toBool());

    collapse();
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
    EXPECT_TRUE(spinUntil([&] { return !built(); }, 3000)) << "dropped once the island stayed closed";
}

// Switching the module off while the field has focus ends the text editing too.
TEST_F(CalendarWeatherCard, RemovingTheCardWhileEditingEndsTextEditing)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    clickOn(QStringLiteral("calendarCityButton"));
    ASSERT_TRUE(app.islandTextEditing());
    settings.setEnabledModules({IslandModuleID::pomodoro});
    drainEvents();
    EXPECT_FALSE(item(QStringLiteral("moduleCard_calendarWeather")));
    EXPECT_FALSE(app.islandTextEditing());
}

// The weather backdrop behind the card, on the drawn path (the offscreen window
// has the software scene graph), with the desktop's reduce-motion setting as the
// test sets it; there is weather to draw.
class CalendarWeatherBackdrop : public CalendarWeatherCard {
protected:
    CalendarWeatherBackdrop() { storeSnapshot(QDateTime(QDate(2026, 4, 30), QTime(9, 0))); }
    void TearDown() override { setReduceMotion(true); }

    static void setReduceMotion(bool reduce)
    {
        qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0");
        Q_EMIT SystemReduceMotion::instance().desktopValueChanged(reduce);
    }
    QQuickItem *backdrop() const { return item(QStringLiteral("weatherBackdrop")); }
    WeatherAtmosphereTimeline *clock() const
    {
        QQuickItem *canvas = backdrop();
        return canvas ? canvas->property("timeline").value<WeatherAtmosphereTimeline *>() : nullptr;
    }
    WeatherAtmosphereDrawn *drawn() const
    {
        QQuickItem *loader = findItem(backdrop(), QStringLiteral("weatherAtmosphereDrawn"));
        return loader ? qobject_cast<WeatherAtmosphereDrawn *>(loader->property("item").value<QObject *>()) : nullptr;
    }
    // The clock ticks a few times, never faster than its rate (counted from a
    // tick; a tick held up by a busy machine may come just before the next).
    void expectTicksAtItsRate(WeatherAtmosphereTimeline *timeline)
    {
        ASSERT_TRUE(timeline);
        EXPECT_TRUE(timeline->isTicking());
        EXPECT_EQ(timeline->interval(), 72) << "the drawn path inside the island: 14 frames a second";
        const int first = timeline->ticks();
        ASSERT_TRUE(spinUntil([&] { return timeline->ticks() > first; }, 5000));
        QElapsedTimer elapsed;
        elapsed.start();
        const int ticks = timeline->ticks();
        ASSERT_TRUE(spinUntil([&] { return timeline->ticks() >= ticks + 6; }, 5000));
        EXPECT_LE(timeline->ticks() - ticks, elapsed.elapsed() * 14 / 1000 + 2);
    }
};

// Open, the backdrop's clock runs at its rate; the collapse stops it as it starts,
// and the card goes away with the expanded content once the island has stayed
// closed; opened again, a new backdrop runs.
TEST_F(CalendarWeatherBackdrop, ClockRunsOnlyWhileTheIslandIsOpen)
{
    setReduceMotion(false);
    ASSERT_NO_FATAL_FAILURE(openCard());
    ASSERT_TRUE(drawn());
    expectTicksAtItsRate(clock());

    QPointer<WeatherAtmosphereTimeline> running = clock();
    int collapses = 0;
    bool stoppedWhenCollapsed = false;
    std::optional<bool> stoppedAsTheCollapseStarted;
    QObject watcher;
    QObject::connect(&app, &AppState::islandCollapseMorphingChanged, &watcher, [&] {
        if (app.islandCollapseMorphing() && !stoppedAsTheCollapseStarted)
            stoppedAsTheCollapseStarted = !running || !running->isTicking();
    });
    QObject::connect(&settings, &AppSettings::islandExpandedChanged, &watcher, [&] {
        if (settings.islandExpanded())
            return;
        ++collapses;
        stoppedWhenCollapsed = !running || !running->isTicking();
    });
    collapse();
    ASSERT_EQ(collapses, 1) << "the collapse morph ran to its end";
    ASSERT_TRUE(stoppedAsTheCollapseStarted.has_value()) << "the collapse was animated";
    EXPECT_TRUE(*stoppedAsTheCollapseStarted);
    EXPECT_TRUE(stoppedWhenCollapsed);
    EXPECT_TRUE(!running || !running->isTicking());
    store.clock.advance(IslandRootViewModel::keepBuiltAfterClose);
    EXPECT_TRUE(spinUntil([&] { return !backdrop(); }, 3000)) << "the island closed a while holds no card";

    ASSERT_TRUE(open(QStringLiteral("calendarWeather")));
    ASSERT_TRUE(spinUntil([&] { return clock() && clock()->isTicking(); }, 3000)) << "once the strip shows";
    expectTicksAtItsRate(clock());
}

// Reduce motion freezes the backdrop of the open island at its still picture;
// lifting it starts the clock again.
TEST_F(CalendarWeatherBackdrop, ReduceMotionFreezesIt)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    ASSERT_TRUE(clock() && drawn());
    EXPECT_FALSE(clock()->isTicking());
    EXPECT_EQ(drawn()->phase(), 0);

    setReduceMotion(false);
    expectTicksAtItsRate(clock());
    EXPECT_GT(drawn()->phase(), 0);

    setReduceMotion(true);
    EXPECT_FALSE(clock()->isTicking());
    EXPECT_EQ(drawn()->phase(), 0);
}

// While the weather moves, the texts over it come to the screen as one picture.
// The texts stay on screen as the picture takes over from them, and two changes
// in frames one after the other, then nothing but the weather, both reach the
// screen within a few frames (Qt's own drawing of such a picture on the software
// renderer lost changes: the texts were missing at first, and the second change
// never came).
TEST_F(CalendarWeatherBackdrop, ChangesOverMovingWeatherReachTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(openCard());
    QQuickItem *picture = item(QStringLiteral("calendarOverlayPicture"));
    ASSERT_TRUE(picture && !picture->isVisible()) << "still weather: the texts are drawn as they stand";
    QQuickItem *condition = item(QStringLiteral("calendarConditionText"));
    QQuickItem *month = item(QStringLiteral("calendarMonthTitle"));
    ASSERT_TRUE(condition && month);
    ASSERT_TRUE(spinUntil( // the card has bloomed into place
        [&] {
            for (QQuickItem *i = condition; i; i = i->parentItem())
                if (i->scale() != 1 || i->opacity() != 1)
                    return false;
            return true;
        },
        3000));
    const auto lit = [](QQuickItem *text) { return lightPixelsOver(text); };
    const int conditionBefore = lit(condition);
    const int monthBefore = lit(month);
    ASSERT_GT(conditionBefore, 20);
    ASSERT_GT(monthBefore, 20);
    // The weather starts moving: at every frame while the picture takes over
    // from the texts, and after, they are there.
    setReduceMotion(false);
    ASSERT_TRUE(clock() && spinUntil([&] { return clock()->isTicking(); }, 3000));
    const int started = clock()->ticks();
    while (clock()->ticks() < started + 6) {
        const int tick = clock()->ticks();
        EXPECT_GT(lit(condition), conditionBefore / 2) << "tick " << tick - started;
        EXPECT_GT(lit(month), monthBefore / 2) << "tick " << tick - started;
        ASSERT_TRUE(spinUntil([&] { return clock()->ticks() > tick; }, 3000));
    }
    ASSERT_TRUE(picture->isVisible() && picture->opacity() == 1)
        << "the texts are shown as a picture while the weather moves";

    int frames = 0;
    QObject::connect(window(), &QQuickWindow::afterRendering, window(), [&] { ++frames; });
    const auto nextFrame = [&] {
        const int seen = frames;
        return spinUntil([&] { return frames > seen; }, 3000);
    };
    condition->setProperty("text", QString());
    ASSERT_TRUE(nextFrame());
    month->setProperty("text", QString());
    ASSERT_TRUE(nextFrame());
    // A few frames of the weather alone.
    const int ticks = clock()->ticks();
    ASSERT_TRUE(spinUntil([&] { return clock()->ticks() >= ticks + 3; }, 3000));
    drainEvents();
    EXPECT_LT(lit(condition), conditionBefore / 5) << "the first change is on screen";
    EXPECT_LT(lit(month), monthBefore / 5) << "the second change is on screen";
}

} // namespace
