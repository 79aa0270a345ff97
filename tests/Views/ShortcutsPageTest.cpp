#include "Foundation/Text/DisplayPath.h"
#include "Platform/DesktopEntries/DesktopEntry.h"
#include "Platform/Shortcuts/ShortcutTool.h"
#include "Views/PageKeyboard.h"
#include "Views/PageTestFixture.h"
#include "support/ExecutableScript.h"
#include "support/QuickItems.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

// A fresh install has no scripts folder: the page shows its empty state (no
// error box, nothing English, no failed command), and its button makes the
// folder and hands it to the file manager.
TEST(ShortcutsPage, AFreshInstallShowsTheEmptyStateWhoseButtonOpensTheFolder)
{
    const QString folder = ShortcutTool::defaultFolder();
    QDir(folder).removeRecursively();
    PageFixture f(SidebarItem::shortcuts);
    ASSERT_TRUE(spinUntil([&] { return shown(f.find(QStringLiteral("shortcutsEmptyBox"))); }));
    EXPECT_FALSE(shown(f.find(QStringLiteral("shortcutsErrorBox"))));
    EXPECT_FALSE(shown(f.find(QStringLiteral("shortcutsOpenFolderFailed"))));
    const QString hint = f.find(QStringLiteral("shortcutsEmptyHint"))->property("text").toString();
    EXPECT_TRUE(hint.startsWith(QStringLiteral("把可执行的脚本放进快捷指令文件夹"))) << hint.toStdString();

    // Nothing but an error shows under the tip caption, and the footnote names the folder.
    EXPECT_FALSE(shown(f.find(QStringLiteral("shortcutsTipSection"))));
    EXPECT_TRUE(f.find(QStringLiteral("shortcutsSourceFootnote"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral("来源：快捷指令文件夹")));

    // The button makes the folder; it opens in the file manager where the desktop has
    // one, and otherwise the page says so and where the folder is.
    QDir(folder).removeRecursively();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    f.click(QStringLiteral("shortcutsOpenFolder"));
    const bool fileManager = DesktopEntry::hasFolderHandler();
    QQuickItem *message = f.find(QStringLiteral("shortcutsOpenFolderFailed"));
    ASSERT_TRUE(spinUntil([&] { return !catcher.opened.isEmpty() || shown(message); }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    if (fileManager) {
        EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
        EXPECT_FALSE(shown(message));
    } else {
        EXPECT_TRUE(catcher.opened.isEmpty());
        const QString text = message->property("text").toString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("没有找到能打开文件夹的文件管理器"))) << text.toStdString();
        EXPECT_TRUE(text.contains(DisplayPath::forDisplay(folder))) << text.toStdString();
    }
}

// Every button of the page is a Tab stop in the order it shows, with its ring:
// refresh, each chip's run and remove, each row's run and add/remove. Return,
// Enter and Space press them, and the keyboard keeps its place when what it
// pressed makes the rows or chips anew.
TEST(ShortcutsPage, TheKeyboardReachesEveryButtonAndKeepsItsPlace)
{
    const QString folder = ShortcutTool::defaultFolder();
    QDir(folder).removeRecursively();
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        ASSERT_TRUE(writeExecutableScript(folder + "/" + name, "echo " + QByteArray(name)));
    PageFixture f(SidebarItem::shortcuts);
    AppSettings &settings = f.appState->settings();
    settings.setIslandShortcutNames({"Alpha", "Beta"});
    QQuickWindow &window = *f.host.window();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PageKeyboard keys{window, f.find(QStringLiteral("page"))->property("item").value<QQuickItem *>()};
    const auto rowNamed = [&](const QString &name) -> QQuickItem * {
        for (QQuickItem *row : findItems(f.host.rootObject(), QStringLiteral("shortcutsRow")))
            if (row->property("modelData").toMap().value("name").toString() == name)
                return row;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return rowNamed("Gamma") != nullptr; }));
    drainEvents();

    QStringList names;
    keys.tabRound([&](QQuickItem *item) {
        names << namedAbove(item);
        EXPECT_TRUE(PageKeyboard::ringShownFor(f.host.rootObject(), item)) << namedAbove(item).toStdString();
    });
    EXPECT_EQ(names.join(' ').toStdString(),
              "shortcutsRefreshButton shortcutsChipRun shortcutsChipRemove shortcutsChipRun shortcutsChipRemove "
              "shortcutsRowRun shortcutsRowToggle shortcutsRowRun shortcutsRowToggle shortcutsRowRun "
              "shortcutsRowToggle");

    // A row's 移除 with Return, then 添加 with Space: the keyboard stays on that row's button.
    const auto onButtonOf = [&](const QString &row, const char *button) {
        return within(keys.focus(), findItem(rowNamed(row), QString::fromLatin1(button)));
    };
    ASSERT_TRUE(keys.tabTo([&](QQuickItem *) { return onButtonOf("Alpha", "shortcutsRowToggle"); }));
    keys.press(Qt::Key_Return);
    EXPECT_EQ(settings.islandShortcutNames(), QStringList{"Beta"});
    EXPECT_TRUE(onButtonOf("Alpha", "shortcutsRowToggle"));
    keys.press(Qt::Key_Space);
    EXPECT_EQ(settings.islandShortcutNames(), (QStringList{"Beta", "Alpha"}));
    EXPECT_TRUE(onButtonOf("Alpha", "shortcutsRowToggle"));

    // A row's 运行 with Enter runs its script.
    ASSERT_TRUE(keys.tabTo([&](QQuickItem *) { return onButtonOf("Gamma", "shortcutsRowRun"); }));
    keys.press(Qt::Key_Enter);
    QQuickItem *message = f.find(QStringLiteral("shortcutsRunMessage"));
    ASSERT_TRUE(spinUntil([&] { return shown(message); }, 15000));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("已运行「Gamma」"));

    // The first chip's remove: the chip left takes its place under the keyboard.
    const auto chipButton = [&](int chip, const char *button) {
        const QList<QQuickItem *> chips = findItems(f.host.rootObject(), QStringLiteral("shortcutsChip"));
        return chip < chips.size() ? findItem(chips.at(chip), QString::fromLatin1(button)) : nullptr;
    };
    ASSERT_TRUE(keys.tabTo([&](QQuickItem *item) { return within(item, chipButton(0, "shortcutsChipRemove")); }));
    keys.press(Qt::Key_Return);
    EXPECT_EQ(settings.islandShortcutNames(), QStringList{"Alpha"});
    EXPECT_TRUE(within(keys.focus(), chipButton(0, "shortcutsChipRemove")));

    // Refresh lists the folder again; the keyboard is on it once it has.
    ASSERT_TRUE(writeExecutableScript(folder + "/Delta", "echo Delta"));
    QQuickItem *refresh = f.find(QStringLiteral("shortcutsRefreshButton"));
    ASSERT_TRUE(keys.tabTo([&](QQuickItem *item) { return within(item, refresh); }));
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return rowNamed("Delta") != nullptr && refresh->isEnabled(); }));
    EXPECT_TRUE(spinUntil([&] { return within(keys.focus(), refresh); }));
}

} // namespace
