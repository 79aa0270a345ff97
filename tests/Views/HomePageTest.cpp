/*
 * Drives the home page's QML in a real QQuickView with clicks, key presses and settings changes,
 * then reads back the settings, the application state and the items on screen. HomeFixture builds
 * a fresh page for each test on temporary preferences and a manual clock. Its LabelTable supplies
 * the icon texts, so the tests know them exactly. Input goes from an item to AppSettings or
 * AppState, and the page must then show what was stored there. After changes that need the event
 * loop, the tests drain or spin it before they look.
 */
#include "Models/IslandModuleID.h"
#include "Stores/AppState.h"
#include "Stores/PomodoroEngine.h"
#include "Views/Home/HomePageModel.h"
#include "support/EventLoop.h"
#include "support/Keyboard.h"
#include "support/ManualClock.h"
#include "support/OnePlayer.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Labels that the test writes, read by every home page through the label source.
struct LabelTable {
    // Read again at each call of the label source, so a test changes a label by writing here and
    // letting the model refresh.
    QHash<CompactIconKind, QString> text;
    // Gives each kind the first three characters of its raw value, a fixed text that no clock or
    // sensor can alter. The network label alone has two lines, to show how the tile and the pill
    // treat a line break.
    LabelTable()
    {
        for (CompactIconKind kind : allCases<CompactIconKind>())
            text.insert(kind, rawValue(kind).left(3));
        text[CompactIconKind::network] = QStringLiteral("↑1K\n↓2K");
        // The source belongs to the class, not to one model, so it has to be set before the page
        // is created, and two tables must not be alive together. The lambda holds `this`, so the
        // table must stay where it is.
        HomePageModel::setLabelSource([this](CompactIconKind kind) { return text.value(kind); });
    }
    // Drops the lambda before the table it points to is gone.
    ~LabelTable() { HomePageModel::setLabelSource({}); }
    // A copy would clear the source in its destructor while the first table was still in use.
    LabelTable(const LabelTable &) = delete;
    LabelTable &operator=(const LabelTable &) = delete;
};

// The order of the members matters. They are destroyed from the bottom up, so the view goes first,
// while the settings, the state, the clock, the preferences and the labels that the page uses are
// still there.
struct HomeFixture {
    LabelTable labels;
    TempPreferences preferences;
    ManualClock clock;
    // With a player (playing or not) as the only now-playing source, or with none.
    std::optional<OnePlayerAppState> player;
    std::unique_ptr<AppState> quietState;
    // Not owned: points into `player` or `quietState`, exactly one of which is set.
    AppState *appState;
    AppSettings &settings;
    QQuickView view;

    // No argument gives the quiet state. True and false both give a state with a player, so false
    // means a player that is not playing, not the lack of one. The initialisers run in member
    // order, as `appState` reads the two before it and `settings` reads `appState`.
    explicit HomeFixture(std::optional<bool> playing = std::nullopt)
        : player(playing ? std::make_optional<OnePlayerAppState>(*preferences, clock, *playing) : std::nullopt),
          quietState(playing ? nullptr : makeQuietAppState(*preferences, clock)),
          appState(playing ? player->app.get() : quietState.get()), settings(appState->settings())
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Has to come before setSource, which creates the root object with these properties.
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState)},
                                   {QStringLiteral("appSettings"), QVariant::fromValue(&settings)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Views/Home/HomeView.qml")));
        // The page area at the window's default size.
        view.resize(1100 - 78, 760);
        view.show();
        drainEvents();
    }
    QQuickItem *find(const QString &name) const { return findItem(view.rootObject(), name); }
    // Looks inside one parent only, because names such as "clear" and the tiles' names are used in
    // both columns.
    QQuickItem *in(const QString &parent, const QString &name) const { return findItem(find(parent), name); }
    QQuickItem *tile(bool left, CompactIconKind kind) const
    {
        return in(left ? QStringLiteral("leftIcons") : QStringLiteral("rightIcons"),
                  QStringLiteral("tile-") + rawValue(kind));
    }
    bool marked(bool left, CompactIconKind kind) const { return tile(left, kind)->property("chosen").toBool(); }
    // What the pill shows on one side; empty when that side is hidden.
    QString side(const char *name) const
    {
        // A label that is not found reads as empty too, like a hidden one.
        const QQuickItem *label = find(QString::fromLatin1(name));
        return label && label->isVisible() ? label->property("text").toString() : QString();
    }
};

TEST(HomePage, PickersWriteTheSidesAndThePreviewShowsThemOnlyWithCustomIcons)
{
    HomeFixture f;
    ASSERT_TRUE(f.view.errors().isEmpty());
    ASSERT_NE(f.find(QStringLiteral("compactPreview")), nullptr);

    // The same kind goes to both sides, so a choice on one side must not take it from the other.
    clickItem(f.tile(true, CompactIconKind::network));
    clickItem(f.tile(false, CompactIconKind::network));
    EXPECT_EQ(f.settings.leftIcon(), CompactIconKind::network);
    EXPECT_EQ(f.settings.rightIcon(), CompactIconKind::network);
    EXPECT_TRUE(f.marked(true, CompactIconKind::network));
    EXPECT_TRUE(f.marked(false, CompactIconKind::network));
    EXPECT_FALSE(f.marked(true, CompactIconKind::clock));
    // Off by default: only the centre shows, whatever is chosen.
    EXPECT_EQ(f.side("previewLeft"), QString());
    EXPECT_EQ(f.side("previewRight"), QString());

    f.settings.setCustomIconsEnabled(true);
    // The pill keeps one line, the tile both.
    EXPECT_EQ(f.side("previewLeft"), QStringLiteral("↑1K ↓2K"));
    EXPECT_EQ(f.side("previewRight"), QStringLiteral("↑1K ↓2K"));
    EXPECT_EQ(findItem(f.tile(true, CompactIconKind::network), QStringLiteral("sample"))->property("text"),
              QStringLiteral("↑1K\n↓2K"));

    // Each column has its own "clear"; this one must empty the right side alone.
    clickItem(findItem(f.find(QStringLiteral("rightIcons")), QStringLiteral("clear")));
    EXPECT_EQ(f.settings.rightIcon(), std::nullopt);
    EXPECT_EQ(f.side("previewRight"), QString());
    EXPECT_FALSE(f.marked(false, CompactIconKind::network));
    EXPECT_EQ(f.settings.leftIcon(), CompactIconKind::network) << "the sides are independent";

    // The preview's centre: the focus run only while it runs.
    EXPECT_TRUE(f.find(QStringLiteral("previewEye"))->isVisible());
    EXPECT_TRUE(f.find(QStringLiteral("previewIdleBar"))->isVisible());
    // Starting the run swaps the eye for the focus mark, and pausing it swaps them back, so a
    // paused run counts as not running.
    PomodoroEngine &pomodoro = *f.appState->pomodoro();
    pomodoro.start();
    drainEvents();
    EXPECT_TRUE(f.find(QStringLiteral("previewFocus"))->isVisible());
    EXPECT_FALSE(f.find(QStringLiteral("previewEye"))->isVisible());
    pomodoro.pause();
    drainEvents();
    EXPECT_FALSE(f.find(QStringLiteral("previewFocus"))->isVisible());
    EXPECT_TRUE(f.find(QStringLiteral("previewEye"))->isVisible());
}

// Each icon tile is a Tab stop of its own: Return, Enter or Space on it chooses
// it for its side, as a click does, and leaves the other side as it was.
TEST(HomePage, TheKeyboardChoosesATileForEitherSide)
{
    HomeFixture f;
    ASSERT_TRUE(Keyboard::activate(f.view));
    const struct {
        bool left;
        CompactIconKind kind;
        Qt::Key key;
    } cases[] = {{true, CompactIconKind::weather, Qt::Key_Return},
                 {false, CompactIconKind::battery, Qt::Key_Space},
                 {true, CompactIconKind::windDirection, Qt::Key_Enter}};
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        // Taken before the key press, to compare with afterwards. In the second case it is the
        // weather icon the first case put on the left, which must survive Space choosing the
        // battery on the right.
        const auto other = c.left ? f.settings.rightIcon() : f.settings.leftIcon();
        ASSERT_TRUE(Keyboard::tabTo(f.view, f.tile(c.left, c.kind)));
        Keyboard::press(f.view, c.key);
        EXPECT_EQ(c.left ? f.settings.leftIcon() : f.settings.rightIcon(), c.kind);
        EXPECT_EQ(c.left ? f.settings.rightIcon() : f.settings.leftIcon(), other);
        EXPECT_TRUE(f.marked(c.left, c.kind));
    }
}

// In a short window, each tile Tab reaches scrolls wholly into view, its title
// under the pill included.
TEST(HomePage, ATileTheKeyboardReachesComesWhollyIntoView)
{
    HomeFixture f;
    f.view.resize(1022, 420);
    ASSERT_TRUE(Keyboard::activate(f.view));
    const QRectF inView(0, 0, f.view.width(), f.view.height());
    for (const bool left : {true, false}) {
        for (const CompactIconKind kind : {CompactIconKind::network, CompactIconKind::windDirection}) {
            SCOPED_TRACE(rawValue(kind).toStdString());
            QQuickItem *tile = f.tile(left, kind);
            ASSERT_TRUE(Keyboard::tabTo(f.view, tile));
            drainEvents();
            // The whole rectangle is compared in scene coordinates, so a tile cut off by even a
            // part of its title row fails.
            EXPECT_TRUE(inView.contains(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))));
        }
    }
}

// A second in which one label turns republishes once, and only the items showing
// that label change; a second in which nothing turns publishes nothing.
TEST(HomePage, ATickRedrawsOnlyTheLabelsThatChanged)
{
    HomeFixture f;
    f.settings.setCustomIconsEnabled(true);
    f.settings.setLeftIcon(CompactIconKind::clock);
    f.settings.setRightIcon(CompactIconKind::battery);
    // Lets the changes made above reach the items before the spies attach, or they would be
    // counted as well.
    drainEvents();
    auto *model = f.view.rootObject()->findChild<HomePageModel *>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->active()) << "shown: it ticks";

    QList<QQuickItem *> texts = findItems(f.view.rootObject(), QStringLiteral("sample"));
    texts << f.find(QStringLiteral("previewLeft")) << f.find(QStringLiteral("previewRight"));
    // Twenty icon kinds in each of the two columns, and the pill's two sides: 42 texts.
    ASSERT_EQ(texts.size(), 2 * 20 + 2);
    // QSignalSpy cannot be copied, which QList needs of its elements, hence the shared pointers.
    // Spy i watches text i.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QQuickItem *text : texts)
        spies << std::make_shared<QSignalSpy>(text, SIGNAL(textChanged(QString)));
    QSignalSpy published(model, &HomePageModel::labelsChanged);

    // Called directly instead of waiting for a tick. The table is unchanged, so nothing may be
    // published.
    model->refreshLabels();
    EXPECT_EQ(published.count(), 0);

    // Only the clock's text turns. The battery on the pill's right side keeps its own, so it would
    // show up below as a fourth entry if it were redrawn.
    f.labels.text[CompactIconKind::clock] = QStringLiteral("12:01");
    model->refreshLabels();
    drainEvents();
    EXPECT_EQ(published.count(), 1);
    QStringList changed;
    for (int i = 0; i < texts.size(); ++i)
        if (spies[i]->count() > 0)
            changed << texts[i]->property("text").toString();
    // The clock's tile in each column and the pill's left side.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("12:01"), QStringLiteral("12:01"), QStringLiteral("12:01")}));
}

TEST(HomePage, ModuleCardsSwitchTheModulesAndTheirButtonsLeadOn)
{
    HomeFixture f;
    QQuickItem *scroller = f.find(QStringLiteral("moduleScroller"));
    ASSERT_NE(scroller, nullptr);
    // Scrolled so that the card is in view, as a user would before clicking it.
    const auto card = [&](IslandModuleID id) {
        QQuickItem *item = f.find(QStringLiteral("module-") + rawValue(id));
        const qreal maxX = scroller->property("contentWidth").toReal() - scroller->width();
        // Brings the card to the left edge, but never scrolls past the end. With a content width
        // of 3000 and a scroller of 900, the limit is 2100, so a card at 2500 ends up 400 from the
        // left.
        scroller->setProperty("contentX", std::min(item->x(), maxX));
        return item;
    };
    ASSERT_NE(card(IslandModuleID::aiChat), nullptr);

    // The musicStream switch also grants the music access; switching it off keeps it.
    f.settings.setAccessAppleMusic(false);
    // The access was just taken away, so finding it granted below is the work of this click.
    clickItem(findItem(card(IslandModuleID::musicStream), QStringLiteral("switch")));
    EXPECT_TRUE(f.settings.isModuleOn(IslandModuleID::musicStream));
    EXPECT_TRUE(f.settings.accessAppleMusic());
    EXPECT_TRUE(card(IslandModuleID::musicStream)->property("on").toBool());
    clickItem(findItem(card(IslandModuleID::musicStream), QStringLiteral("switch")));
    EXPECT_FALSE(f.settings.isModuleOn(IslandModuleID::musicStream));
    EXPECT_TRUE(f.settings.accessAppleMusic());
    clickItem(findItem(card(IslandModuleID::calendarWeather), QStringLiteral("switch")));
    EXPECT_FALSE(f.settings.isModuleOn(IslandModuleID::calendarWeather)) << "on by default";

    struct Row {
        IslandModuleID module;
        QString button;
    };
    // An empty title means that the card shows no button.
    const Row rows[] = {
        {IslandModuleID::musicStream, QStringLiteral("设置")},
        {IslandModuleID::calendarWeather, {}},
        {IslandModuleID::systemMonitor, {}},
        {IslandModuleID::appLauncher, QStringLiteral("设置")},
        {IslandModuleID::shortcuts, QStringLiteral("设置")},
        {IslandModuleID::todos, QStringLiteral("设置")},
        {IslandModuleID::quickNote, {}},
        {IslandModuleID::mirror, {}},
        {IslandModuleID::pomodoro, QStringLiteral("设置")},
        {IslandModuleID::photos, {}},
        {IslandModuleID::fileStaging, QStringLiteral("在灵动岛打开")},
        {IslandModuleID::aiChat, QStringLiteral("在灵动岛打开")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.module).toStdString());
        QQuickItem *button = findItem(card(row.module), QStringLiteral("moduleButton"));
        // A card without a button still has the item, only hidden, so it must be found in every
        // row.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), !row.button.isEmpty());
        if (row.button.isEmpty())
            continue;
        EXPECT_EQ(button->property("title").toString(), row.button);
        // Puts back the starting point, so that each result comes from this row's click. Otherwise
        // an island left open by the "fileStaging" row could make the "aiChat" row pass.
        f.appState->navigate(SidebarItem::home);
        f.settings.setIslandExpanded(false);
        f.appState->setIslandPanelMode(IslandPanelMode::home);
        ASSERT_FALSE(f.settings.isModuleOn(row.module));
        clickItem(button);
        // The expected target comes from settingsRoute and islandPanel, not from the table: a
        // module with a settings page leads there and leaves the island closed.
        if (const std::optional<SidebarItem> page = settingsRoute(row.module)) {
            EXPECT_EQ(f.appState->selectedSidebar(), *page);
            EXPECT_FALSE(f.settings.islandExpanded());
        } else {
            // The module is off, and the island still opens on its panel.
            EXPECT_EQ(f.appState->islandPanelMode(), islandPanel(row.module));
            EXPECT_TRUE(f.settings.islandExpanded());
            EXPECT_EQ(f.appState->selectedSidebar(), SidebarItem::home);
        }
    }

    clickItem(f.find(QStringLiteral("openSettings")));
    EXPECT_EQ(f.appState->selectedSidebar(), SidebarItem::settings);
}

// The module cards' titles share one baseline and their subtitles one top,
// whether the title is Latin ("dodu") or Chinese ("日历天气").
TEST(HomePage, ModuleCardTitlesLineUp)
{
    HomeFixture f;
    std::optional<double> baseline;
    std::optional<double> subtitleTop;
    for (IslandModuleID id : allCases<IslandModuleID>()) {
        SCOPED_TRACE(rawValue(id).toStdString());
        QQuickItem *card = f.find(QStringLiteral("module-") + rawValue(id));
        ASSERT_NE(card, nullptr);
        QQuickItem *title = findItem(card, QStringLiteral("moduleTitle"));
        QQuickItem *subtitle = findItem(card, QStringLiteral("moduleSubtitle"));
        ASSERT_TRUE(title && subtitle);
        // Measured within the card, so its place in the scroller does not count. A title at y 20
        // with its baseline 15 lower gives 35, and so does a taller font at 18 with 17.
        const double b = title->mapToItem(card, QPointF(0, title->baselineOffset())).y();
        const double s = subtitle->mapToItem(card, QPointF(0, 0)).y();
        // The first card sets the reference for all others. Comparing with it, not with the
        // neighbour, keeps small differences from adding up along the row.
        if (!baseline) {
            baseline = b;
            subtitleTop = s;
        }
        EXPECT_NEAR(b, *baseline, 0.5) << title->property("text").toString().toStdString();
        EXPECT_NEAR(s, *subtitleTop, 0.5);
    }
}

// The pill's music mark: the waveform while the music module is on and a source
// is live; the short dim bar otherwise.
TEST(HomePage, PreviewShowsTheWaveformOnlyForLiveMusicWithItsModuleOn)
{
    struct Case {
        const char *name;
        bool playing;
        bool module;
        bool waveform;
    };
    const Case cases[] = {
        {"playing, module on", true, true, true},
        {"playing, module off", true, false, false},
        {"nothing playing, module on", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A bool always fills the optional, so the third case also runs with a player, one that is
        // not playing.
        HomeFixture f(c.playing);
        MusicNowPlayingStore &music = *f.appState->music();
        // Waits until the store has finished refreshing and agrees with the case: not idle when
        // playing is true, idle when it is false. Checked sooner, the preview could still show the
        // state from before the player was read.
        ASSERT_TRUE(spinUntil([&] { return !music.isRefreshing() && music.isIdle() != c.playing; }));
        f.settings.setModule(IslandModuleID::musicStream, c.module);
        drainEvents();
        EXPECT_EQ(f.find(QStringLiteral("previewWaveform"))->isVisible(), c.waveform);
        // The two marks exclude each other, so each case checks that one is shown and the other
        // hidden.
        EXPECT_EQ(f.find(QStringLiteral("previewIdleBar"))->isVisible(), !c.waveform);
    }
}

} // namespace
