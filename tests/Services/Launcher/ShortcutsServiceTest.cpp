/*
 * Drives the shortcuts catalog with a scripted tool, a manual clock, a temporary home folder and a
 * recording URL opener. Listing asks the tool first and falls back to files and databases under
 * the home folder when the tool fails or lists nothing; running asks the tool first and falls back
 * to a URL. Tests set the tool's next answer, call the catalog, then compare the result and the
 * recorded calls. The last test swaps the scripted tool for real scripts, and others check
 * caching, threads, name extraction and sort order.
 */
#include "Services/Launcher/ShortcutsService.h"
#include "Foundation/Runtime/BackgroundWork.h"

#include "support/EventLoop.h"
#include "support/ExecutableScript.h"
#include "support/ManualClock.h"
#include "support/TempXdgDirs.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ShortcutsService;

namespace {

// Follows the status line when the tool fails and both of its outputs are blank.
const QString kNoDetail = QStringLiteral("没有输出任何说明，可在终端里运行它查看原因。");
// The folders are relative to the home folder and start with a slash because home() simply appends
// them.
const QString kFolder1 = QStringLiteral("/Library/Shortcuts");
const QString kFolder2 = QStringLiteral("/Library/Mobile Documents/iCloud~is~workflow~my~workflows/Documents");
const QString kFolder3 = QStringLiteral("/Library/Group Containers/group.is.workflow.my.workflows/Library/Shortcuts");

ShortcutItem cli(const QString &name)
{
    return {name, QStringLiteral("cli")};
}
ShortcutItem fs(const QString &name)
{
    return {name, QStringLiteral("filesystem")};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Drops the part after the last slash: "/a/b/c" gives "/a/b", the folder to create.
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Byte runs separated by control bytes, padded with NULs past the 100-byte floor.
QByteArray database(const QList<QByteArray> &runs, const QByteArray &tail = {})
{
    QByteArray bytes(101, '\0');
    for (const QByteArray &run : runs)
        bytes += run + '\x01';
    // The tail gets no closing control byte, so a test can end the file in the middle of a run.
    return bytes + tail;
}

class ShortcutsServiceTest : public ::testing::Test {
protected:
    Environment environment()
    {
        // The callbacks hold the fixture's address and read its members at call time, so a test
        // can change m_tool or m_urlAccepted after the catalog has been built.
        return Environment{
            [this](const QStringList &arguments) {
                m_calls << arguments;
                return m_tool;
            },
            m_home.path(),
            &m_clock,
            [this](const QUrl &url) {
                m_opened << url;
                return m_urlAccepted;
            },
        };
    }
    QString home(const QString &relative) const { return m_home.path() + relative; }

    QTemporaryDir m_home;
    ManualClock m_clock;
    ProcessResult m_tool;
    QList<QStringList> m_calls;
    QList<QUrl> m_opened;
    bool m_urlAccepted = false;
    // Must stay the last member. Members are built in the order they are declared, and
    // environment() already reads m_home and takes the address of m_clock.
    Catalog m_catalog{environment()};
};

TEST_F(ShortcutsServiceTest, ListingKeepsTheToolsLinesInOrder)
{
    // Besides line feeds, the vertical tab, form feed, carriage return, U+0085, U+2028 and U+2029
    // also end a line. Lines are trimmed and blank ones dropped, but the second "A" stays: a
    // listing is not deduplicated.
    m_tool = {0, "A\n\n  B  \nC\r\nA\nD\vE\fF\rG\u0085H\u2028I\u2029J\n \t\n", ""};
    const LoadResult result = m_catalog.loadShortcutsUncached();
    EXPECT_EQ(result, (LoadResult{{cli("A"), cli("B"), cli("C"), cli("A"), cli("D"), cli("E"), cli("F"), cli("G"),
                                   cli("H"), cli("I"), cli("J")},
                                  std::nullopt,
                                  false}));
    EXPECT_EQ(m_calls, (QList<QStringList>{{"list"}}));
}

TEST_F(ShortcutsServiceTest, FallsBackToTheFoldersByTheDecisionTable)
{
    // The exit status alone decides whether there is an error, so a failed tool reports one even
    // when the folder supplied an item. The detail is the trimmed stderr, then stdout if that is
    // blank, then the fixed text. The last field of each expected result is true exactly when its
    // list is empty.
    const struct {
        const char *label;
        ProcessResult tool;
        bool folderHasFoo;
        LoadResult expected;
    } cases[] = {
        // A listing that worked and found nothing is the empty state, not an error.
        {"ok but silent, nothing on disk", {0, " \n\t\n", ""}, false, {{}, std::nullopt, true}},
        {"ok but silent, warning only", {0, "", " careful \n"}, false, {{}, std::nullopt, true}},
        {"ok but silent, folder item", {0, "", "careful"}, true, {{fs("Foo")}, std::nullopt, false}},
        {"start failure, folder item",
         {1, "", "Error: no such program"},
         true,
         {{fs("Foo")}, "执行失败(状态码: 1)\nError: no such program", false}},
        {"failure with stderr", {3, "out", "  boom \n"}, false, {{}, "执行失败(状态码: 3)\nboom", true}},
        {"failure with stdout only", {2, "\n partial\n", " \n"}, false, {{}, "执行失败(状态码: 2)\npartial", true}},
        {"failure without output", {5, "", ""}, false, {{}, "执行失败(状态码: 5)\n" + kNoDetail, true}},
    };
    for (const auto &c : cases) {
        // Removes what an earlier row wrote; otherwise Foo would also turn up in the rows that
        // expect nothing.
        QDir(home("/Library")).removeRecursively();
        if (c.folderHasFoo)
            writeFile(home(kFolder1 + "/Foo.shortcut"), "x");
        m_tool = c.tool;
        EXPECT_EQ(m_catalog.loadShortcutsUncached(), c.expected) << c.label;
    }
}

TEST_F(ShortcutsServiceTest, CachesEveryListingForNinetySeconds)
{
    // Starts with a failure on purpose: failed listings are cached as well, so the tool is not
    // asked again at once.
    m_tool = {4, "", "down"};
    const LoadResult failed = m_catalog.loadShortcuts();
    ASSERT_TRUE(failed.errorDescription);

    m_tool = {0, "Fresh\n", ""};
    m_clock.advanceSeconds(89.999);
    EXPECT_EQ(m_catalog.loadShortcuts(), failed);
    EXPECT_EQ(m_calls.size(), 1);

    // The age now reaches 90 seconds, and the limit itself already counts as expired.
    m_clock.advanceSeconds(0.001);
    EXPECT_EQ(m_catalog.loadShortcuts().items, QList<ShortcutItem>{cli("Fresh")});
    EXPECT_EQ(m_calls.size(), 2);

    // A forced load skips the cache but still stores what it found.
    m_tool = {0, "Forced\n", ""};
    EXPECT_EQ(m_catalog.loadShortcuts(true).items, QList<ShortcutItem>{cli("Forced")});
    m_tool = {0, "Later\n", ""};
    EXPECT_EQ(m_catalog.loadShortcuts().items, QList<ShortcutItem>{cli("Forced")});
    // The three calls are the failed, the fresh and the forced one. "Later" was never fetched,
    // since the forced result had taken over the cache.
    EXPECT_EQ(m_calls.size(), 3);

    // Running never touches the cache.
    m_tool = {0, "", ""};
    EXPECT_TRUE(m_catalog.runShortcut("Forced").ok);
    EXPECT_EQ(m_catalog.loadShortcuts().items, QList<ShortcutItem>{cli("Forced")});
}

TEST_F(ShortcutsServiceTest, AsyncLoadDeliversOnTheGuiThread)
{
    m_tool = {0, "Warm\n", ""};
    std::optional<LoadResult> delivered;
    QThread *deliveredOn = nullptr;
    // The callback writes to locals by reference, so the wait below has to see it finish before
    // the test ends.
    m_catalog.loadShortcutsAsync(false, BackgroundWork::QoS::utility, [&](LoadResult result) {
        delivered = std::move(result);
        deliveredOn = QThread::currentThread();
    });
    ASSERT_TRUE(spinUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered->items, QList<ShortcutItem>{cli("Warm")});
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());

    // The warm-up passes no completion; it only fills the cache.
    m_catalog.loadShortcutsAsync(true, BackgroundWork::QoS::utility, {});
    // The order matters: first the worker has to finish, then the events it posted to this thread
    // are handled. Only then is m_calls read, which the worker appends to.
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_EQ(m_calls.size(), 2);
}

TEST_F(ShortcutsServiceTest, ScansTheShortcutsFoldersAndDatabases)
{
    // Work appears as a folder here and as a file in another place, yet is listed once. The ending
    // matches in either case and at any depth, hidden folders included, and a doubled ending is
    // removed whole. A file called just ".shortcut" has no name left and is skipped.
    writeFile(home(kFolder1 + "/Work.wflow/contents"), "x");
    writeFile(home(kFolder1 + "/deep/er/Night.SHORTCUT"), "x");
    writeFile(home(kFolder1 + "/.shortcut"), "x");
    writeFile(home(kFolder1 + "/Both.shortcut.wflow"), "x");
    writeFile(home(kFolder1 + "/readme.txt"), "x");
    writeFile(home(kFolder3 + "/.hidden/Zed.shortcut"), "x");
    writeFile(home(kFolder3 + "/Work.shortcut"), "x");
    writeFile(home(kFolder2 + "/Shortcuts.sqlite"), database({"lunch break", "Ärger"}));

    // A failing tool forces the scan. The items found do not hide its error, which is checked
    // last.
    m_tool = {1, "", "Error: gone"};
    const LoadResult result = m_catalog.loadShortcutsUncached();
    // Capitals sort before small letters, and Ä (U+00C4) comes after both.
    EXPECT_EQ(result.items,
              (QList<ShortcutItem>{fs("Both"), fs("Night"), fs("Work"), fs("Zed"), fs("lunch break"), fs("Ärger")}));
    EXPECT_EQ(result.errorDescription, "执行失败(状态码: 1)\nError: gone");
}

TEST_F(ShortcutsServiceTest, DatabasePeekKeepsNameLikeByteRuns)
{
    const QString path = m_home.filePath("Shortcuts.sqlite");
    const QByteArray letters80(80, 'a');
    // A run is kept at 4 to 80 characters, so "abc" and the 81-letter run go. It needs a letter,
    // valid UTF-8, and no slash, "http", "sqlite" or SQL text. The checks mind case: "Zebra" is
    // dropped but "zebra" stays, as does "see HTTP". A tab ends a run like any control byte,
    // leaving "tab", which is too short, and "split".
    writeFile(path, database({"abc", "abcd", letters80, letters80 + "b", "1234", "12 ab", "Zebra", "zebra", "my sqlite",
                              "CREATE TABLE", "a/b c", "see http", "see HTTP", "Caf\xc3\xa9", "bad \xff\xfe",
                              "cut \xe6\x97", "\x7f", "tab\tsplit"},
                             "Trailing"));
    const auto names = peekSQLiteNames(path);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (QSet<QString>{"abcd", letters80, "12 ab", "zebra", "see HTTP", "Café", "split"}));

    // Size floor: 100 bytes is skipped, 101 scanned.
    writeFile(path, QByteArray("\x01name\x01").leftJustified(100, '\0'));
    EXPECT_FALSE(peekSQLiteNames(path));
    writeFile(path, QByteArray("\x01name\x01").leftJustified(101, '\0'));
    EXPECT_EQ(peekSQLiteNames(path), (QSet<QString>{"name"}));

    // When every run is rejected the answer is no value, the same as for an absent file, rather
    // than an empty set.
    writeFile(path, database({"1234", "Zoo!"}));
    EXPECT_FALSE(peekSQLiteNames(path));
    EXPECT_FALSE(peekSQLiteNames(m_home.filePath("absent.sqlite")));

    // Past 80 candidates only the first 40 in order survive.
    QList<QByteArray> many;
    // Writes 81 names from name080 down to name000. Since name000 to name039 must survive, the cut
    // has to follow sorted order and not the order in the file.
    for (int i = 80; i >= 0; --i)
        many << QByteArray("name") + QByteArray::number(i).rightJustified(3, '0');
    writeFile(path, database(many));
    QSet<QString> first40;
    for (int i = 0; i < 40; ++i)
        first40 << QString("name%1").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(peekSQLiteNames(path), first40);
    // Leaving out name080 gives exactly 80 names, which is still within the limit, so none is cut.
    writeFile(path, database(many.mid(1)));
    EXPECT_EQ(peekSQLiteNames(path)->size(), 80);
}

TEST_F(ShortcutsServiceTest, NamesSortByUnicodeScalarValue)
{
    // U+FF21 (fullwidth A) is below U+1F600 as a scalar, above it as UTF-16.
    EXPECT_TRUE(scalarLess(QStringLiteral("\uFF21"), QStringLiteral("\U0001F600")));
    EXPECT_FALSE(scalarLess(QStringLiteral("\U0001F600"), QStringLiteral("\uFF21")));
    // Case is not folded: "B" is 0x42 and "a" is 0x61.
    EXPECT_TRUE(scalarLess("B", "a"));
}

TEST_F(ShortcutsServiceTest, RunReportsTheToolThenTheUrlScheme)
{
    m_tool = {0, "", ""};
    EXPECT_EQ(m_catalog.runShortcut("Daily"), (RunResult{true, "已运行「Daily」"}));
    EXPECT_EQ(m_calls.last(), (QStringList{"run", "Daily"}));
    // A successful tool run must not open the URL as well.
    EXPECT_TRUE(m_opened.isEmpty());

    m_tool = {2, "", "Error: refused"};
    m_urlAccepted = true;
    // Spaces, percent signs, hashes, quotes and non-ASCII text are percent-encoded, while & = + ?
    // and / stay as they are. The percent sign in "50%" becomes %25, so it cannot be taken for the
    // start of an escape.
    const struct {
        QString name;
        QByteArray url;
    } cases[] = {
        {"My Flow", "shortcuts://run-shortcut?name=My%20Flow"},
        {"a&b=c+d?e/f", "shortcuts://run-shortcut?name=a&b=c+d?e/f"},
        {"50% #1 \"早\"", "shortcuts://run-shortcut?name=50%25%20%231%20%22%E6%97%A9%22"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(m_catalog.runShortcut(c.name), (RunResult{true, "已通过 URL Scheme 打开「" + c.name + "」"}));
        EXPECT_EQ(m_opened.last().toEncoded(), c.url);
    }

    // When the URL is refused too, the message is the tool's own failure and says nothing of the
    // URL.
    m_urlAccepted = false;
    EXPECT_EQ(m_catalog.runShortcut("My Flow"), (RunResult{false, "执行失败(状态码: 2)\nError: refused"}));
}

// After a failed asynchronous run the desktop is asked whether anything takes the
// shortcut's URL: a lookup that may block (GIO reads its caches), so on the pool,
// never on the GUI thread; the URL itself is handed over on the GUI thread.
TEST_F(ShortcutsServiceTest, AnAsynchronousRunLooksUpTheUrlHandlerOffTheGuiThread)
{
    m_tool = {2, "", "Error: refused"};
    // In the last row the opener would accept the URL, but without a handler it must not be called
    // at all.
    const struct {
        bool handled;
        bool accepted;
        RunResult expected;
    } cases[] = {
        {true, true, {true, "已通过 URL Scheme 打开「My Flow」"}},
        {true, false, {false, "执行失败(状态码: 2)\nError: refused"}},
        {false, true, {false, "执行失败(状态码: 2)\nError: refused"}},
    };
    for (const auto &c : cases) {
        QThread *askedOn = nullptr;
        QThread *openedOn = nullptr;
        // Works on a copy, so the fixture's own catalog keeps its recording callbacks.
        Environment env = environment();
        env.hasUrlHandler = [&askedOn, &c](const QString &scheme) {
            askedOn = QThread::currentThread();
            return c.handled && scheme == QStringLiteral("shortcuts");
        };
        env.openUrl = [&openedOn, &c](const QUrl &) {
            openedOn = QThread::currentThread();
            return c.accepted;
        };
        const Catalog catalog(env);
        std::optional<RunResult> result;
        catalog.runShortcutAsync("My Flow", [&result](const RunResult &r) { result = r; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.expected);
        // Needed before the next check: a null pointer also differs from the current thread and
        // would let a lookup that never happened pass.
        ASSERT_TRUE(askedOn);
        EXPECT_NE(askedOn, QThread::currentThread());
        EXPECT_EQ(openedOn, c.handled ? QThread::currentThread() : nullptr);
    }
}

TEST_F(ShortcutsServiceTest, RunsAndListsTheUsersScripts)
{
    TempXdgDirs::instance(); // no URL handlers on this desktop
    QTemporaryDir folder;
    const QString marker = folder.filePath("ran");
    ASSERT_TRUE(writeExecutableScript(folder.filePath("Backup"), "exit 7"));
    // The script's own effect, the marker file, shows that it ran and was not merely reported as
    // run. The quotes keep the path one shell word.
    ASSERT_TRUE(writeExecutableScript(folder.filePath("Daily Notes"), "touch '" + marker.toUtf8() + "'"));
    Environment real = Environment::system();
    ShortcutTool tool(folder.path());
    real.runTool = [tool](const QStringList &arguments) { return tool.invoke(arguments); };
    // Points the folder scan at the empty temporary home, so the machine's real shortcuts cannot
    // get into the result.
    real.homePath = m_home.path();
    Catalog catalog(real);

    EXPECT_EQ(catalog.loadShortcuts().items, (QList<ShortcutItem>{cli("Backup"), cli("Daily Notes")}));
    EXPECT_EQ(catalog.runShortcut("Daily Notes"), (RunResult{true, "已运行「Daily Notes」"}));
    EXPECT_TRUE(QFile::exists(marker));

    // No desktop application handles the scheme, so the URL is not handed on
    // (xdg-open would take it and report success) and the failure stays a failure.
    UrlCatcher catcher;
    // Catches the URL inside the process if it is opened after all. It has to be unset again
    // because the catcher is a local object.
    QDesktopServices::setUrlHandler("shortcuts", &catcher, "open");
    EXPECT_EQ(catalog.runShortcut("Backup"), (RunResult{false, "执行失败(状态码: 7)\n" + kNoDetail}));
    QDesktopServices::unsetUrlHandler("shortcuts");
    EXPECT_TRUE(catcher.opened.isEmpty());
    // A name that leads out of the folder is refused with status 1 and a message of its own.
    const RunResult escape = catalog.runShortcut("../Backup");
    EXPECT_FALSE(escape.ok);
    EXPECT_EQ(escape.message, "执行失败(状态码: 1)\n「../Backup」不是有效的快捷指令名称。");
}

} // namespace
