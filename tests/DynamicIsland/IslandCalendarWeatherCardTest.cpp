#include "DynamicIsland/IslandCalendarWeatherModel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Platform/Motion/SystemReduceMotion.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/TodoStore.h"
#include "Theme/WeatherAtmosphereDrawn.h"
#include "Theme/WeatherAtmosphereTimeline.h"

#include "IslandCardHost.h"

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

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
        ASSERT_TRUE(spinUntil([&] { return strip->parentItem()->opacity() == 1; }, 3000));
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

    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window(), &press);
            QCoreApplication::sendEvent(window(), &release);
        }
        drainEvents();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(window(), k);
        drainEvents();
    }
};

// Without a snapshot the card shows the metrics' placeholder of the day, the
// automatic city, the holiday countdown and today's sign; the card keeps the
// module kit's width.
TEST_F(CalendarWeatherCard, ShowsThePlaceholderWeatherCountdownAndSign)
{
    openCard();
    SystemMetrics &metrics = *app.metrics();
    EXPECT_EQ(item(QStringLiteral("moduleCard_calendarWeather"))->width(), 400);
    EXPECT_EQ(text(QStringLiteral("calendarConditionText")), metrics.weatherCondition());
    EXPECT_EQ(text(QStringLiteral("calendarTemperatureText")), QString::number(metrics.weatherTempHigh()) + u'°');
    EXPECT_EQ(text(QStringLiteral("calendarCityText")), QStringLiteral("自动定位"));
    EXPECT_EQ(text(QStringLiteral("calendarHolidayText")), QStringLiteral("劳动节还有 1 天"));
    EXPECT_EQ(model->zodiacName(), QStringLiteral("金牛座"));
    EXPECT_EQ(text(QStringLiteral("calendarMonthTitle")), QStringLiteral("4月"));
    EXPECT_TRUE(item(QStringLiteral("calendarDay_2026-04-30")));
    EXPECT_TRUE(item(QStringLiteral("calendarDay_2026-04-30"))->property("isToday").toBool());

    // The next tick on a holiday turns the countdown into a greeting.
    store.clock.setWallClock(QDateTime(QDate(2026, 5, 2), QTime(0, 0, 1)));
    metrics.refresh();
    drainEvents();
    EXPECT_EQ(text(QStringLiteral("calendarHolidayText")), QStringLiteral("今天劳动节，假期愉快！"));
    EXPECT_EQ(text(QStringLiteral("calendarMonthTitle")), QStringLiteral("5月"));
}

// Resting on a day with open todos opens its panel beside the cell, titled with
// the day in Chinese and below the tab bar: as many rows as the island's height
// holds there (three), the rest counted, done todos counted; a
// day without open todos opens none.
TEST_F(CalendarWeatherCard, RestingOnADayWithOpenTodosShowsItsTodos)
{
    TodoStore &todos = *app.todos();
    for (int i = 0; i < 9; ++i)
        todos.add(QStringLiteral("todo %1").arg(i), QStringLiteral("2026-04-12"));
    todos.setDone(todos.add(QStringLiteral("done"), QStringLiteral("2026-04-12")).id, true);
    todos.setDone(todos.add(QStringLiteral("only done"), QStringLiteral("2026-04-13")).id, true);
    openCard();

    const auto inWindow = [&](const QString &name) { return findItem(window()->contentItem(), name); };
    const auto hover = [&](const QString &day) {
        QQuickItem *cell = item(QStringLiteral("calendarDay_") + day);
        ASSERT_TRUE(cell);
        QTest::mouseMove(window(), cell->mapToScene(QPointF(15, 11)).toPoint());
        drainEvents();
    };
    hover(QStringLiteral("2026-04-12"));
    QQuickItem *count = inWindow(QStringLiteral("dayTodosCount"));
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(inWindow(QStringLiteral("dayTodosTitle"))->property("text").toString(), QStringLiteral("4月12日 周日"));
    // Beside the cell and below the tab bar: no higher than the card's top.
    QObject *popover = nullptr;
    for (QObject *o : item(QStringLiteral("moduleCard_calendarWeather"))->findChildren<QObject *>())
        if (o->objectName() == QLatin1String("calendarDayPopover"))
            popover = o;
    ASSERT_TRUE(popover);
    auto *panel = popover->property("background").value<QQuickItem *>();
    ASSERT_TRUE(panel);
    QQuickItem *cardItem = item(QStringLiteral("moduleCard_calendarWeather"));
    const QRectF panelRect = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    QQuickItem *topBar = item(QStringLiteral("islandTopBar"));
    ASSERT_TRUE(topBar);
    EXPECT_GE(panelRect.top(), cardItem->mapToScene(QPointF(0, 0)).y());
    EXPECT_GE(panelRect.top(), topBar->mapToScene(QPointF(0, topBar->height())).y());
    EXPECT_LE(panelRect.bottom(), window()->height());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("9 待办"));
    EXPECT_EQ(findItems(window()->contentItem(), QStringLiteral("dayTodoRow")).size(), 3);
    EXPECT_EQ(inWindow(QStringLiteral("dayTodosMore"))->property("text").toString(), QStringLiteral("还有 6 项…"));
    EXPECT_EQ(inWindow(QStringLiteral("dayTodosDone"))->property("text").toString(), QStringLiteral("已完成 1"));

    // A todo added meanwhile shows at once.
    todos.add(QStringLiteral("late"), QStringLiteral("2026-04-12"));
    drainEvents();
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("10 待办"));

    hover(QStringLiteral("2026-04-13"));
    EXPECT_FALSE(count->isVisible()) << "only done todos: no panel";
    EXPECT_TRUE(item(QStringLiteral("calendarDay_2026-04-13"))->property("todoCount").toInt() == 1);
}

// The sun's disc lies over the month grid's first rows: the dates there stay
// on a dark ground, as elsewhere on the card.
TEST_F(CalendarWeatherCard, DatesReadOverTheSunsDisc)
{
    openCard(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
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

// The placeholder's symbols by condition, and the snapshot winning over it.
TEST(IslandCalendarWeatherModel, PlaceholderSymbolsAndCityFallbacks)
{
    IslandCalendarWeatherModel model;
    EXPECT_EQ(model.cityText(), QStringLiteral("自动定位"));
    EXPECT_EQ(model.weatherSymbol(), QStringLiteral("sun.max.fill"));
    EXPECT_TRUE(model.detailLines().isEmpty());
    EXPECT_FALSE(model.hasHoliday());
}

// Return commits the typed city once and closes the field; the focus that the
// field then loses commits nothing more. The island is in text editing only
// while the field has focus.
TEST_F(CalendarWeatherCard, ReturnCommitsTheCityOnceAndEndsTextEditing)
{
    openCard();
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
    openCard();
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
    openCard();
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
    EXPECT_TRUE(spinUntil([&] { return !item(QStringLiteral("moduleCard_calendarWeather")); }, 3000))
        << "dropped once the island stayed closed";
}

// Switching the module off while the field has focus ends the text editing too.
TEST_F(CalendarWeatherCard, RemovingTheCardWhileEditingEndsTextEditing)
{
    openCard();
    clickOn(QStringLiteral("calendarCityButton"));
    ASSERT_TRUE(app.islandTextEditing());
    settings.setEnabledModules({IslandModuleID::pomodoro});
    drainEvents();
    EXPECT_FALSE(item(QStringLiteral("moduleCard_calendarWeather")));
    EXPECT_FALSE(app.islandTextEditing());
}

// The weather backdrop behind the card, on the drawn path (the offscreen window
// has the software scene graph), with the desktop's reduce-motion setting as the
// test sets it.
class CalendarWeatherBackdrop : public CalendarWeatherCard {
protected:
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
    // The clock ticks a few times, never faster than its rate.
    void expectTicksAtItsRate(WeatherAtmosphereTimeline *timeline)
    {
        ASSERT_TRUE(timeline);
        EXPECT_TRUE(timeline->isTicking());
        EXPECT_EQ(timeline->interval(), 67) << "the drawn path: at most 15 frames a second";
        QElapsedTimer elapsed;
        elapsed.start();
        const int ticks = timeline->ticks();
        ASSERT_TRUE(spinUntil([&] { return timeline->ticks() >= ticks + 3; }, 5000));
        EXPECT_LE(timeline->ticks() - ticks, elapsed.elapsed() * 15 / 1000 + 1);
    }
};

// Open, the backdrop's clock runs at its rate; the collapse stops it as it starts,
// and the card goes away with the expanded content once the island has stayed
// closed; opened again, a new backdrop runs.
TEST_F(CalendarWeatherBackdrop, ClockRunsOnlyWhileTheIslandIsOpen)
{
    setReduceMotion(false);
    openCard();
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
    openCard();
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

} // namespace
