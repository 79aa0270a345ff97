/*
 * Covers the file shelf and the short previews of shelf and chat. Shelf entries are made in memory
 * with their existence and folder flags set by hand, so filters and icons are checked without
 * touching the disk. Results are compared as names in shelf order. The preview test then checks
 * how many items or messages are kept and how chat text is flattened and shortened to a limit.
 */
#include "Services/IslandModules/StagingPathHelper.h"
#include "Services/IslandModules/IslandModulePreview.h"

#include <gtest/gtest.h>

namespace {

// The name is the last non-empty part of the path, so a trailing slash would not leave it blank.
// The flags are independent of the path, which allows a vanished file or a folder that was never
// created.
StagedFile stagedEntry(const QString &path, bool exists = true, bool folder = false)
{
    StagedFile f;
    f.id = QUuid::createUuid();
    f.path = path;
    f.name = path.section('/', -1, -1, QString::SectionSkipEmpty);
    f.existsOnDisk = exists;
    f.isDirectory = folder;
    return f;
}

QStringList names(const QList<StagedFile> &files)
{
    QStringList out;
    for (const StagedFile &f : files)
        out << f.name;
    return out;
}

TEST(StagingPathHelper, FiltersByQueryOverNameAndPathThenByKind)
{
    const QList<StagedFile> shelf{
        stagedEntry("/home/u/Reports/q1.pdf"),         stagedEntry("/home/u/pics/PHOTO.JPG"),
        stagedEntry("/home/u/gone/report.pdf", false), stagedEntry("/home/u/Projects", true, true),
        stagedEntry("/home/u/old/Archive", false),     stagedEntry("/home/u/a/archive.tar.gz"),
    };
    // Missing entries still count as documents or folders, judged by their path, but not as files:
    // report.pdf is listed under documents and missing, yet absent from files. A query of blanks
    // filters nothing.
    const struct {
        const char *query;
        StagingTypeFilter filter;
        QStringList expected;
    } cases[] = {
        {" \n ", StagingTypeFilter::all, names(shelf)},
        {"REPORT", StagingTypeFilter::all, {"q1.pdf", "report.pdf"}}, // q1.pdf by its folder
        {"", StagingTypeFilter::folders, {"Projects", "Archive"}},    // a vanished dotless path guesses folder
        {"", StagingTypeFilter::files, {"q1.pdf", "PHOTO.JPG", "archive.tar.gz"}},
        {"", StagingTypeFilter::images, {"PHOTO.JPG"}},
        {"", StagingTypeFilter::documents, {"q1.pdf", "report.pdf"}},
        {"", StagingTypeFilter::missing, {"report.pdf", "Archive"}},
        {"zzz", StagingTypeFilter::all, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names(StagingPathHelper::filtered(shelf, QString::fromUtf8(c.query), c.filter)), c.expected)
            << c.query << " / " << rawValue(c.filter).toStdString();
}

TEST(StagingPathHelper, IconsAndFilterTitles)
{
    // The missing state is decided first, so a vanished PDF or folder gets the warning symbol
    // instead of its own. Extensions match regardless of case, and one without a symbol of its
    // own, such as gz, falls back to the plain document, as does a name without a dot.
    const struct {
        StagedFile file;
        const char *icon;
    } cases[] = {
        {stagedEntry("/x/report.pdf", false), "exclamationmark.triangle"},
        {stagedEntry("/x/Projects", false, true), "exclamationmark.triangle"},
        {stagedEntry("/x/Projects", true, true), "folder.fill"},
        {stagedEntry("/x/PHOTO.JPG"), "photo"},
        {stagedEntry("/x/a.pdf"), "doc.richtext"},
        {stagedEntry("/x/a.7z"), "archivebox"},
        {stagedEntry("/x/main.tsx"), "chevron.left.forwardslash.chevron.right"},
        {stagedEntry("/x/a.m4a"), "waveform"},
        {stagedEntry("/x/a.mov"), "film"},
        {stagedEntry("/x/archive.tar.gz"), "doc"},
        {stagedEntry("/x/README"), "doc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StagingPathHelper::iconName(c.file), QString::fromLatin1(c.icon)) << c.file.path.toStdString();

    QStringList titles;
    for (StagingTypeFilter f : allCases<StagingTypeFilter>())
        titles << title(f);
    EXPECT_EQ(titles, QStringList({"所有", "文件夹", "文件", "图片", "文档", "丢失"}));
    EXPECT_EQ(StagingPathHelper::breadcrumbSegments(), QStringList({"文档", "Corvane", "FileData"}));
    EXPECT_FALSE(StagingPathHelper::shouldAcceptDrop(0));
    EXPECT_TRUE(StagingPathHelper::shouldAcceptDrop(1));
}

TEST(IslandModulePreview, RecentItemsMessagesSnippetsAndRoles)
{
    // Recent means the first entries of the list as given, so the caller's order decides and
    // nothing is sorted here.
    const QList<StagedFile> shelf{stagedEntry("/a"), stagedEntry("/b"), stagedEntry("/c"), stagedEntry("/d")};
    EXPECT_EQ(names(IslandModulePreview::recentStagingItems(shelf, 3)), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(IslandModulePreview::recentStagingItems(shelf, 0).isEmpty());

    QList<ChatMessage> chat(3);
    chat[0].role = "system";
    chat[1].role = "user";
    chat[1].content = "hi";
    chat[2].role = "assistant";
    chat[2].content = "yo";
    // The system message is dropped, so a limit of 3 yields two messages, and they stay in
    // conversation order with "hi" first.
    const QList<ChatMessage> visible = IslandModulePreview::visibleChatMessages(chat, 3);
    ASSERT_EQ(visible.size(), 2);
    EXPECT_EQ(visible[0].content, "hi");
    EXPECT_TRUE(IslandModulePreview::visibleChatMessages(chat, -1).isEmpty());

    const QString s44 = QString(44, u'字');
    // The limit includes the ellipsis: 44 characters fit unchanged, while 45 become 43 plus the
    // ellipsis.
    EXPECT_EQ(IslandModulePreview::chatSnippet(s44, 44), s44);
    EXPECT_EQ(IslandModulePreview::chatSnippet(s44 + u'多', 44), QString(43, u'字') + u'…');
    // Text that is empty once blanks and markers are removed still shows an ellipsis, not an empty
    // line.
    EXPECT_EQ(IslandModulePreview::chatSnippet(" ** ** \n", 44), "…");
    // Code fences and bold markers vanish and line breaks become single blanks.
    EXPECT_EQ(IslandModulePreview::chatSnippet("```cpp\n**a**\nb```", 44), "cpp a b");
    // Each thumb with its skin tone takes four UTF-16 units but counts as one character, so a
    // limit of 2 leaves one thumb and the ellipsis.
    EXPECT_EQ(IslandModulePreview::chatSnippet("👍🏽👍🏽👍🏽", 2), "👍🏽…")
        << "cut between user-perceived characters";
    // At least one character is kept before the ellipsis, even though the result is then longer
    // than the limit of 1.
    EXPECT_EQ(IslandModulePreview::chatSnippet("abc", 1), "a…");
    // A long answer is made one line only as far as the snippet needs, to the same result.
    const QString answer = QStringLiteral("\n\n**粗体**") + QString(4'000'000, u'字');
    // Two bold characters, 41 more and the ellipsis make 44; the markers and leading line breaks
    // do not count.
    EXPECT_EQ(IslandModulePreview::chatSnippet(answer, 44), QStringLiteral("粗体") + QString(41, u'字') + u'…');
    // The 3000 leading blanks must not use up the part that is examined, or the snippet would come
    // out empty.
    EXPECT_EQ(IslandModulePreview::chatSnippet(QString(3000, u' ') + QStringLiteral("**") + QString(600, u'a'), 44),
              QString(43, u'a') + u'…');

    EXPECT_EQ(IslandModulePreview::chatRoleLabel("user"), "你");
    EXPECT_EQ(IslandModulePreview::chatRoleLabel("assistant"), "AI");
    // A role other than user or assistant, here system, gets the neutral dot.
    EXPECT_EQ(IslandModulePreview::chatRoleLabel("system"), "·");
}

} // namespace
