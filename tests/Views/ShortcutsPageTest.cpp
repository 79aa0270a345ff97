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

    QDir(folder).removeRecursively();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    f.click(QStringLiteral("shortcutsOpenFolder"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_FALSE(shown(f.find(QStringLiteral("shortcutsOpenFolderFailed"))));
}

} // namespace
