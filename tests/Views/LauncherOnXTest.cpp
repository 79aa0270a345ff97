#include "App/MainWindowHost.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Stores/AppState.h"
#include "Theme/AppIconView.h"

#include "support/EventLoop.h"
#include "support/ExecutableScript.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "support/TempXdgDirs.h"
#include "support/XvfbSession.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The launcher's world: desktop entries with icons in the test's own XDG tree,
// one of which records the arguments it was started with, and the user's
// shortcut scripts in the shortcuts folder.
struct LauncherWorld {
    static QString entriesDir() { return TempXdgDirs::instance().applicationsDir() + "/corvane-launch"; }
    static QString recorderDir() { return TempXdgDirs::instance().dataDir() + "/recorder"; }
    static QString argvFile() { return recorderDir() + "/argv.txt"; }
    static QString recorderEntry() { return entriesDir() + "/recorder.desktop"; }
    static QString shortcutsDir() { return TempXdgDirs::instance().dataHome() + "/corvane/shortcuts"; }
    static QString shortcutMarker() { return recorderDir() + "/hello-ran"; }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Written before the program's first GIO lookup, which indexes the folders.
class LauncherEntries : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString icon = LauncherWorld::recorderDir() + "/icon.png";
        QDir().mkpath(LauncherWorld::recorderDir());
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(QColor(255, 120, 0));
        ASSERT_TRUE(image.save(icon));
        ASSERT_TRUE(writeExecutableScript(LauncherWorld::recorderDir() + "/record.sh",
                                          "printf '%s\\n' \"$@\" > '" + LauncherWorld::argvFile().toUtf8() + "'"));
        const QByteArray iconLine = "Icon=" + icon.toUtf8() + "\n";
        writeFile(LauncherWorld::recorderEntry(), "[Desktop Entry]\nType=Application\nName=Corvane Recorder\n" +
                                                      iconLine + "Exec=" + LauncherWorld::recorderDir().toUtf8() +
                                                      "/record.sh alpha \"two words\" %U\n");
        for (const QByteArray name : {"Notes", "Terminal", "Mail"})
            writeFile(LauncherWorld::entriesDir() + "/" + name.toLower() + ".desktop",
                      "[Desktop Entry]\nType=Application\nExec=true\nName=Corvane " + name + "\n" + iconLine);

        ASSERT_TRUE(writeExecutableScript(LauncherWorld::shortcutsDir() + "/Hello",
                                          "touch '" + LauncherWorld::shortcutMarker().toUtf8() + "'; echo hi"));
        ASSERT_TRUE(writeExecutableScript(LauncherWorld::shortcutsDir() + "/Broken",
                                          "echo 'disk full' >&2; echo more >&2; exit 3"));
    }
};
const auto *const kLauncherEntries = ::testing::AddGlobalTestEnvironment(new LauncherEntries);

QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << findAll(child, name);
    return found;
}

QQuickItem *findOne(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> all = findAll(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

qsizetype visibleCount(const QList<QQuickItem *> &items)
{
    return std::count_if(items.begin(), items.end(), [](const QQuickItem *item) { return item->isVisible(); });
}

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// These need a real X server; LauncherUnderX runs them on one.
class LauncherOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under Xvfb through LauncherUnderX";
    }

    TempPreferences preferences;
    ManualClock clock;
    MemoryWindowSystem ws;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    AppSettings &settings = appState->settings();
    std::unique_ptr<IslandWindowController> island;

    void openIsland(const QSet<IslandModuleID> &modules)
    {
        ws.useScreen(1512, 982);
        settings.setEnabledModules(modules);
        island = std::make_unique<IslandWindowController>(
            *appState, IslandWindowController::Environment{&ws, nullptr, &clock, nullptr, 1000, appState->pomodoro()});
        island->frameAnimator().setTimerEnabled(false);
        island->show();
        drainEvents();
        ASSERT_TRUE(island->panel()->errors().isEmpty());
        appState->performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
        ASSERT_TRUE(settings.islandExpanded());
    }
    // The card has bloomed in: fully shown, the panel around it too, and taking
    // clicks (a click on a panel still faded out reaches nothing).
    void waitForCard(const QString &module) const
    {
        const auto shown = [](const QQuickItem *item) {
            for (; item; item = item->parentItem())
                if (item->opacity() != 1 || item->scale() != 1 || !item->isVisible())
                    return false;
            return true;
        };
        // The open island's view and its cards are made between frames; the
        // fades run with the window's frames, which the morph stepped by hand
        // does not ask for.
        ASSERT_TRUE(spinUntil([&] {
            island->panel()->update();
            QQuickItem *card = islandItem("moduleCard_" + module);
            return card && card->property("status").toInt() == 1 /* Loader.Ready */ && shown(card);
        }));
        drainEvents();
    }
    QQuickItem *islandItem(const QString &name) const { return findOne(island->panel()->rootObject(), name); }
    void clickIsland(const QQuickItem *item) const
    {
        QTest::mouseClick(island->panel(), Qt::LeftButton, {}, centreOf(item));
    }
};

TEST_F(LauncherOnX, PageListsEntriesWithIconsPinningShowsThemOnTheCardWhichLaunchesThem)
{
    QQmlEngine engine;
    MainWindowHost host(engine, *appState);
    host.showPage(SidebarItem::launcher);
    QQuickWindow &window = *host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem *page = host.rootObject();

    QQuickItem *recorderRow = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QQuickItem *row : findAll(page, "launcherPickerRow"))
            if (row->property("name").toString() == "Corvane Recorder")
                recorderRow = row;
        return recorderRow != nullptr;
    })) << "the scan lists our entries";
    EXPECT_EQ(findAll(page, "launcherPickerRow").size(), 4);
    const auto *icon = recorderRow->findChild<AppIconView *>();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(spinUntil([&] { return icon->hasImage(); }));
    EXPECT_EQ(icon->image().pixelColor(icon->image().rect().center()), QColor(255, 120, 0)) << "the entry's icon";
    EXPECT_EQ(findOne(page, "launcherOverviewTitle")->property("text").toString(),
              QStringLiteral("还没有添加任何应用"));
    EXPECT_EQ(visibleCount(findAll(page, "launcherEmptySlot")), 12);

    // The row's plus pins the entry; the page shows it as a tile at once.
    QQuickItem *toggle = findOne(recorderRow, "launcherPickerToggle");
    ASSERT_TRUE(toggle);
    ASSERT_LT(centreOf(toggle).y(), window.height()) << "the row is on screen";
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(toggle));
    drainEvents();
    EXPECT_EQ(settings.launchedAppPaths(), QStringList{LauncherWorld::recorderEntry()});
    EXPECT_TRUE(recorderRow->property("added").toBool()) << "the row reads 已在灵动岛";
    EXPECT_EQ(findOne(page, "launcherOverviewTitle")->property("text").toString(), QStringLiteral("已添加 1 个应用"));
    EXPECT_EQ(visibleCount(findAll(page, "launcherPinnedTile")), 1);
    EXPECT_EQ(visibleCount(findAll(page, "launcherEmptySlot")), 11);

    // The island's launcher card shows it; a click starts it through GIO with
    // the entry's own arguments (the field code %U stands for no files).
    openIsland({IslandModuleID::appLauncher});
    QQuickItem *cardIcon = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        cardIcon = islandItem("launcherCardIcon");
        return cardIcon && cardIcon->isVisible() && cardIcon->width() == 28;
    }));
    EXPECT_EQ(islandItem("launcherCardFill")->property("text").toString(), "1/64");
    waitForCard("appLauncher");
    QFile::remove(LauncherWorld::argvFile());
    clickIsland(cardIcon);
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(LauncherWorld::argvFile()).size() > 0; }, 10000));
    QFile argv(LauncherWorld::argvFile());
    ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
    EXPECT_EQ(argv.readAll(), QByteArray("alpha\ntwo words\n"));

    // The title opens the launchpad panel.
    clickIsland(islandItem("launcherCardTitle"));
    drainEvents();
    EXPECT_EQ(appState->islandPanelMode(), IslandPanelMode::launchpad);
}

TEST_F(LauncherOnX, LaunchpadFiltersAsTheUserTypesAndReportsEditing)
{
    openIsland({IslandModuleID::calendarWeather});
    appState->setIslandPanel(IslandPanelMode::launchpad);
    drainEvents();
    QQuickItem *grid = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        grid = islandItem("launchpadGrid");
        return grid && grid->isVisible() && grid->property("count").toInt() == 4;
    }));
    QQuickItem *search = islandItem("launchpadSearch");
    QQuickItem *input = islandItem("islandSearchInput");
    ASSERT_TRUE(search && input);
    EXPECT_FALSE(appState->islandTextEditing());

    clickIsland(search);
    ASSERT_TRUE(spinUntil([&] { return input->hasActiveFocus(); })) << "the island takes the keyboard";
    EXPECT_TRUE(appState->islandTextEditing());

    // Every name holds "Corvane"; "m" is in Mail and Terminal, "ma" in Mail alone.
    const struct {
        Qt::Key key;
        int shown;
    } steps[] = {{Qt::Key_M, 2}, {Qt::Key_A, 1}, {Qt::Key_Backspace, 2}, {Qt::Key_A, 1}};
    for (const auto &step : steps) {
        QTest::keyClick(island->panel(), step.key);
        drainEvents();
        EXPECT_EQ(grid->property("count").toInt(), step.shown) << step.key;
    }
    const QList<QQuickItem *> tiles = findAll(grid, "launchpadTile");
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(tiles.first()->property("name").toString(), "Corvane Mail");

    // Leaving the panel with the field focused ends the editing.
    appState->setIslandPanel(IslandPanelMode::home);
    drainEvents();
    EXPECT_FALSE(appState->islandTextEditing());
}

TEST_F(LauncherOnX, ShortcutsCardRunsAScriptFromTheFolderAndShowsTheFirstLine)
{
    settings.setIslandShortcutNames({"Hello", "Broken"});
    openIsland({IslandModuleID::shortcuts});
    waitForCard("shortcuts");
    QList<QQuickItem *> rows;
    ASSERT_TRUE(spinUntil([&] {
        rows = findAll(island->panel()->rootObject(), "shortcutsCardRow");
        // Laid out: a card made between frames places its rows at the next polish.
        return rows.size() == 2 && rows.first()->width() > 0 && rows.at(1)->y() > rows.at(0)->y();
    }));
    QQuickItem *message = islandItem("shortcutsCardMessage");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isVisible());

    QFile::remove(LauncherWorld::shortcutMarker());
    clickIsland(rows.at(0));
    // The script runs as a process of its own: slow to start on a loaded machine.
    ASSERT_TRUE(spinUntil([&] { return message->isVisible(); }, 15000))
        << "the script " << (QFile::exists(LauncherWorld::shortcutMarker()) ? "ran" : "did not run");
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("已运行「Hello」"));
    EXPECT_TRUE(QFile::exists(LauncherWorld::shortcutMarker()));

    clickIsland(rows.at(1));
    ASSERT_TRUE(
        spinUntil([&] { return message->property("text").toString() != QStringLiteral("已运行「Hello」"); }, 15000));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("执行失败(状态码: 3)"));
}

TEST(LauncherUnderX, ViewsOnARealXServer)
{
    expectTestsPassOnPrivateX(QStringLiteral("LauncherOnX.*"));
}

} // namespace
