#include "Foundation/Runtime/BackgroundWork.h"
#include "Services/Launcher/LaunchTarget.h"
#include "Views/Launcher/LauncherPinnedModel.h"
#include "Views/Launcher/LaunchpadListModel.h"
#include "Views/Shortcuts/ShortcutsViewModel.h"

#include "support/EventLoop.h"
#include "support/ExecutableScript.h"
#include "support/TestAppSettings.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList numbered(int count, const QString &root)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << root + QStringLiteral("/app%1.desktop").arg(i);
    return paths;
}

TEST(LauncherPinnedModel, PagesOfTwelveClampWhenTheListChanges)
{
    TestAppSettings store;
    AppSettings &settings = store.settings;
    LauncherPinnedModel pinned;
    pinned.setSettings(&settings);
    EXPECT_EQ(pinned.count(), 0);
    EXPECT_EQ(pinned.pageCount(), 0);
    EXPECT_EQ(pinned.lastPage(), 0);
    EXPECT_EQ(pinned.pageSlots(), QStringList(12, QString())) << "twelve empty slots";

    struct Row {
        int count;
        int pages;
    };
    for (const Row r : {Row{1, 1}, Row{12, 1}, Row{13, 2}, Row{24, 2}, Row{25, 3}, Row{64, 6}}) {
        settings.setLaunchedAppPaths(numbered(r.count, "/apps"));
        EXPECT_EQ(pinned.pageCount(), r.pages) << r.count;
    }

    settings.setLaunchedAppPaths(numbered(13, "/apps"));
    pinned.nextPage();
    pinned.nextPage();
    EXPECT_EQ(pinned.page(), 1) << "no page beyond the last";
    QStringList second(12, QString());
    second[0] = "/apps/app12.desktop";
    EXPECT_EQ(pinned.pageSlots(), second);
    // Moving the first tile of page 2 earlier swaps it with the last of page 1.
    settings.moveLauncherApp("/apps/app12.desktop", -1);
    EXPECT_EQ(pinned.pagePaths(0).last(), "/apps/app12.desktop");
    EXPECT_EQ(pinned.pagePaths(1), QStringList{"/apps/app11.desktop"});

    settings.removeLauncherApp("/apps/app11.desktop");
    EXPECT_EQ(pinned.page(), 0) << "the removed page gives way to the new last page";
    settings.setLaunchedAppPaths({});
    EXPECT_EQ(pinned.page(), 0);
    pinned.previousPage();
    EXPECT_EQ(pinned.page(), 0);
}

TEST(LauncherPinnedModel, FlagsAndCleansPathsThatNoLongerExist)
{
    TestAppSettings store;
    AppSettings &settings = store.settings;
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.desktop");
    const QString gone = dir.filePath("gone.desktop");
    for (const QString &path : {kept, gone}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The list as another writer may have left it: a repeat, blanks around a path.
    settings.setLaunchedAppPaths({kept, gone, "  " + dir.path() + " \n", kept});
    LauncherPinnedModel pinned;
    pinned.setSettings(&settings);
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_TRUE(pinned.exists(gone)) << "the cache answers until the list changes or the page shows";
    pinned.refreshPathExistsCache();
    EXPECT_FALSE(pinned.exists(gone));
    EXPECT_TRUE(pinned.exists(kept));

    pinned.clean();
    EXPECT_EQ(settings.launchedAppPaths(), (QStringList{kept, dir.path()}));
}

TEST(LaunchpadListModel, RequeriesOnEveryChoiceAndIgnoresUnknownOnes)
{
    const auto app = [](const QString &name, LaunchableKind kind) {
        LaunchableApp a;
        a.name = name;
        a.bundlePath = "/scan/" + name;
        a.kind = kind;
        return a;
    };
    LaunchpadListModel model;
    EXPECT_FALSE(model.scanned());
    model.setApps({app("Terminal", LaunchableKind::application), app("Downloads", LaunchableKind::folder),
                   app("Mail", LaunchableKind::application)});
    EXPECT_TRUE(model.scanned());
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.index(0).data(LaunchpadListModel::NameRole).toString(), "Downloads") << "name order first";

    model.setKindFilterName("folders");
    EXPECT_EQ(model.kindFilterTitle(), QStringLiteral("文件夹"));
    EXPECT_EQ(model.count(), 1);
    EXPECT_TRUE(model.index(0).data(LaunchpadListModel::IsFolderRole).toBool());
    model.setKindFilterName("nonsense");
    EXPECT_EQ(model.kindFilterName(), "folders");
    model.setKindFilterName("all");
    model.setQuery(" MA\n");
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.index(0).data(LaunchpadListModel::PathRole).toString(), "/scan/Mail");
    model.setQuery("");
    model.setSortKeyName("none");
    EXPECT_EQ(model.index(0).data(LaunchpadListModel::NameRole).toString(), "Terminal") << "the scan's order";
}

// A scan stuck in a folder that does not answer (a hung mount) turns into a
// failure line; the answer, should it still come, replaces it.
TEST(LaunchpadListModel, AScanThatDoesNotAnswerInTimeFailsUntilItAnswers)
{
    LaunchpadListModel model;
    AppScanner::Completion pending;
    int asked = 0;
    model.setScanner(
        [&](AppScanner::Completion completion) {
            ++asked;
            pending = std::move(completion);
        },
        50);
    model.load();
    EXPECT_FALSE(model.scanFailed());
    ASSERT_TRUE(spinUntil([&] { return model.scanFailed(); }));
    model.load();
    EXPECT_EQ(asked, 1) << "the scan still runs: asking again waits for it";

    LaunchableApp terminal;
    terminal.name = "Terminal";
    terminal.bundlePath = "/scan/Terminal";
    pending({terminal});
    EXPECT_FALSE(model.scanFailed());
    EXPECT_TRUE(model.scanned());
}

// A desktop entry is started through GIO or not at all: never handed to the
// desktop's opener, which would open the file or run it.
TEST(LaunchTarget, DesktopEntriesNeverGoToTheDesktopOpener)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("link.desktop");
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    file.close();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    EXPECT_FALSE(LaunchTarget::open(link)) << "not an application entry";
    EXPECT_FALSE(LaunchTarget::open(dir.filePath("missing.desktop")));
    EXPECT_FALSE(LaunchTarget::open(dir.filePath("missing-folder")));
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_TRUE(LaunchTarget::open(dir.path())) << "a folder opens through the desktop";
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
}

// A catalog over a scripts folder of our own, so nothing touches the user's.
class ShortcutsModel : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath("shortcuts");
    TestAppSettings store;
    AppSettings &settings = store.settings;
    ShortcutTool tool{folder, 5000ms};
    ShortcutsService::Catalog catalog{environment()};
    ShortcutsViewModel model;

    ShortcutsService::Environment environment()
    {
        ShortcutsService::Environment env = ShortcutsService::Environment::system();
        env.homePath = root.path();
        env.runTool = [this](const QStringList &arguments) { return tool.invoke(arguments); };
        env.startTool = [this](const QStringList &arguments, std::function<void(ProcessResult)> done) {
            tool.start(arguments.at(1), std::move(done));
        };
        env.openUrl = [](const QUrl &) { return false; };
        return env;
    }

    void SetUp() override
    {
        model.setCatalog(&catalog);
        model.setSettings(&settings);
    }

    void refresh()
    {
        model.refresh(true);
        EXPECT_TRUE(model.isLoading());
        ASSERT_TRUE(spinUntil([&] { return !model.isLoading(); }));
    }

    QStringList rowKeys() const
    {
        QStringList keys;
        for (const QVariant &row : model.rows())
            keys << row.toMap().value("key").toString() + (row.toMap().value("divider").toBool() ? "+" : "");
        return keys;
    }
};

TEST_F(ShortcutsModel, ListsTheFolderAndChoosesAtMostTwoForTheIsland)
{
    // A fresh install: no folder yet. The listing makes it and is the empty
    // state, not an error.
    ASSERT_FALSE(QFileInfo::exists(folder));
    refresh();
    EXPECT_EQ(model.availableCount(), 0);
    EXPECT_FALSE(model.hasLoadError()) << model.loadError().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                 QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(model.sourceHint(), QStringLiteral("快捷指令文件夹")) << "the list comes from there, listed or not";

    for (const char *name : {"Backup", "Daily Notes", "Zip"})
        ASSERT_TRUE(writeExecutableScript(folder + "/" + name, "exit 0"));
    refresh();
    EXPECT_FALSE(model.hasLoadError());
    EXPECT_EQ(model.sourceHint(), QStringLiteral("快捷指令文件夹"));
    EXPECT_EQ(rowKeys(), (QStringList{"0|Backup+", "1|Daily Notes+", "2|Zip"}));
    // The user's own scripts are named as such, not as something of the system's.
    EXPECT_EQ(model.rows().first().toMap().value("sourceLabel").toString(), QStringLiteral("我的脚本"));

    model.toggle("Zip");
    model.toggle("Backup");
    model.toggle("Daily Notes");
    EXPECT_EQ(settings.islandShortcutNames(), (QStringList{"Zip", "Backup"})) << "a third is refused";
    model.toggle("Zip");
    model.toggle("Daily Notes");
    EXPECT_EQ(settings.islandShortcutNames(), (QStringList{"Backup", "Daily Notes"}));

    // Written twice by another part: one removal clears both.
    settings.setIslandShortcutNames({"Backup", "Backup"});
    model.remove("Backup");
    EXPECT_TRUE(settings.islandShortcutNames().isEmpty());
}

// A name may repeat in a listing (the folder fallback and other sources do not
// de-duplicate): every row keeps its own key and only the last row by position
// goes without a divider.
TEST_F(ShortcutsModel, RepeatedNamesAreRowsOfTheirOwn)
{
    ShortcutsService::Environment env = environment();
    env.runTool = [](const QStringList &) { return ProcessResult{0, "A\nB\nA\n", ""}; };
    ShortcutsService::Catalog repeating(env);
    model.setCatalog(&repeating);
    refresh();
    EXPECT_EQ(rowKeys(), (QStringList{"0|A+", "1|B+", "2|A"}));
}

TEST_F(ShortcutsModel, RunsAreAsynchronousAndTheLastToFinishWins)
{
    ASSERT_TRUE(writeExecutableScript(folder + "/Slow", "sleep 0.4; echo slow"));
    ASSERT_TRUE(writeExecutableScript(folder + "/Fast", "echo fast"));
    ASSERT_TRUE(writeExecutableScript(folder + "/Broken", "echo 'first problem' >&2; echo second >&2; exit 3"));

    model.run("Slow");
    model.run("Fast");
    EXPECT_FALSE(model.hasRunMessage()) << "nothing waits inside run()";
    ASSERT_TRUE(spinUntil([&] {
        EXPECT_EQ(BackgroundWork::pool().activeThreadCount(), 0) << "no pool thread waits for a script";
        return model.runMessage() == QStringLiteral("已运行「Fast」");
    }));
    ASSERT_TRUE(spinUntil([&] { return model.runMessage() == QStringLiteral("已运行「Slow」"); }));

    model.run("Broken");
    ASSERT_TRUE(spinUntil([&] { return model.runMessage().startsWith(QStringLiteral("执行失败")); }));
    EXPECT_EQ(model.runMessage(), QStringLiteral("执行失败(状态码: 3)\nfirst problem\nsecond"));
    EXPECT_EQ(model.runMessageFirstLine(), QStringLiteral("执行失败(状态码: 3)"));
}

TEST_F(ShortcutsModel, EmptyIslandTakesTheFirstTwoListedOnlyWhenThereAreAny)
{
    model.loadIntoIsland();
    drainEvents();
    ASSERT_TRUE(spinUntil([&] { return BackgroundWork::pool().activeThreadCount() == 0; }));
    drainEvents();
    EXPECT_TRUE(settings.islandShortcutNames().isEmpty());

    for (const char *name : {"C", "A", "B"})
        ASSERT_TRUE(writeExecutableScript(folder + "/" + name, "exit 0"));
    (void)catalog.loadShortcuts(true); // past the cached empty listing
    model.loadIntoIsland();
    ASSERT_TRUE(spinUntil([&] { return !settings.islandShortcutNames().isEmpty(); }));
    EXPECT_EQ(settings.islandShortcutNames(), (QStringList{"A", "B"}));
}

} // namespace
