#include "Foundation/Text/DisplayPath.h"
#include "Platform/DesktopEntries/DesktopEntry.h"
#include "Platform/Shortcuts/ShortcutTool.h"
#include "Views/PageTestFixture.h"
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

} // namespace
