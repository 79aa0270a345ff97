/*
 * Checks AppScanner against a folder of desktop entries that a global gtest environment writes
 * before the first test. The tests scan the whole desktop tree, then keep the records under that
 * folder and compare their order, their attributes and their number, which is eight throughout. A
 * FIFO among the entries checks that a scan cannot block on it, and the last test follows
 * asynchronous requests from an empty cache to a filled one.
 */
#include "Services/Launcher/AppScanner.h"
#include "support/EventLoop.h"
#include "support/TempXdgDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString scanDir()
{
    return TempXdgDirs::instance().applicationsDir() + "/corvane-scan";
}

// Resolved from the link's own folder. A symlink's size is the length of this text, 28 bytes,
// which is what the size check expects for linked.desktop.
const QByteArray kLinkTarget = "../../elsewhere/real.desktop";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT returns from this helper alone; the caller carries on, with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray desktopEntry(const QByteArray &name, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nExec=true\nName=" + name + "\n" + extra;
}

// Written before the program's first GIO lookup, which indexes the folders.
class ScannedEntries : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The data folder spelled with a trailing slash, as GLib's defaults are
        // when XDG_DATA_DIRS is unset: each entry's path still has one "/"
        // between folder and name.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(TempXdgDirs::instance().dataDir() + "/"));
        const QString dir = scanDir();
        // The order of writing differs from the expected listing, and twin-b comes before twin-a,
        // so a scan that kept creation order would fail.
        writeFile(dir + "/zulu.desktop", desktopEntry("Zulu"));
        writeFile(dir + "/beta.desktop", desktopEntry("beta"));
        writeFile(dir + "/alpha.desktop", desktopEntry("Alpha", "Comment=padding to tell the size apart\n"));
        writeFile(dir + "/eclair.desktop", desktopEntry("Éclair"));
        writeFile(dir + "/charlie.desktop", desktopEntry("Charlie"));
        writeFile(dir + "/twin-b.desktop", desktopEntry("Twin"));
        writeFile(dir + "/twin-a.desktop", desktopEntry("twin"));
        writeFile(dir + "/hidden.desktop", desktopEntry("Hidden", "Hidden=true\n"));
        writeFile(dir + "/nodisplay.desktop", desktopEntry("NoDisplay", "NoDisplay=true\n"));
        writeFile(dir + "/elsewhere.desktop", desktopEntry("Elsewhere", "OnlyShowIn=CorvaneNowhere;\n"));
        writeFile(dir + "/tryexec.desktop", desktopEntry("Missing", "TryExec=/nonexistent/corvane-tool\n"));
        writeFile(dir + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
        // The target lies outside the scanned folder, so it shows up only through the link. Its
        // 200-byte comment keeps its size well away from the link's own.
        writeFile(TempXdgDirs::instance().dataDir() + "/elsewhere/real.desktop",
                  desktopEntry("Linked", "Comment=" + QByteArray(200, 'x') + "\n"));
        QFile::remove(dir + "/linked.desktop"); // SetUp runs again on each --gtest_repeat
        ASSERT_EQ(::symlink(kLinkTarget.constData(), QFile::encodeName(dir + "/linked.desktop").constData()), 0);
        // Named like an desktopEntry, yet opening it for reading waits for a writer that never comes.
        QFile::remove(fifoPath());
        // mkfifo fails if the path exists, which is why the pipe of an earlier round is removed
        // first.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPath()).constData(), 0600), 0);
    }
    static QString fifoPath() { return scanDir() + "/pipe.desktop"; }
};
// Initialising this pointer registers the environment before main runs. gtest takes ownership of
// the object, so it must not be deleted here.
const auto *const kScannedEntries = ::testing::AddGlobalTestEnvironment(new ScannedEntries);

// The program shares one desktop tree with other tests: look at our folder only.
QList<LaunchableApp> ours(const QList<LaunchableApp> &apps)
{
    QList<LaunchableApp> result;
    for (const LaunchableApp &app : apps) {
        // The added slash keeps out a sibling folder whose name merely starts the same way.
        if (app.bundlePath.startsWith(scanDir() + "/"))
            result.append(app);
    }
    return result;
}

QStringList appNames(const QList<LaunchableApp> &apps)
{
    QStringList result;
    // The file name is joined on because "twin" and "Twin" differ only in case, and their order is
    // the point of the check.
    for (const LaunchableApp &app : apps)
        result.append(app.name + "|" + QFileInfo(app.bundlePath).fileName());
    return result;
}

// The expected order puts Éclair between Charlie and Linked, so the accent must not push it behind
// Zulu as a plain code point comparison would.
TEST(AppScanner, ListsShownEntriesSortedByNameIgnoringCase)
{
    for (const LaunchableApp &app : AppScanner::scan())
        EXPECT_FALSE(app.bundlePath.contains("//")) << app.bundlePath.toStdString();
    // Hidden, NoDisplay, another desktop's, failed TryExec and non-application entries are left out;
    // equal appNames keep their path order.
    EXPECT_EQ(
        appNames(ours(AppScanner::scan())),
        QStringList({"Alpha|alpha.desktop", "beta|beta.desktop", "Charlie|charlie.desktop", "Éclair|eclair.desktop",
                     "Linked|linked.desktop", "twin|twin-a.desktop", "Twin|twin-b.desktop", "Zulu|zulu.desktop"}));
}

TEST(AppScanner, AFifoNamedLikeAnEntryDoesNotHoldTheScan)
{
    // The flag is atomic because both threads use it while the scan runs. The list is a plain
    // object and may be read only after join().
    std::atomic_bool done{false};
    QList<LaunchableApp> apps;
    std::thread scanning([&] {
        apps = AppScanner::scan();
        done = true;
    });
    // Stored before the rescue loop below, so a scan that ended only thanks to that loop still
    // fails the test.
    const bool finished = spinUntil([&] { return done.load(); });
    // Should the scan be stuck on the FIFO, a writer that comes and goes lets it end.
    while (!done) {
        // With O_NONBLOCK this open fails at once when nobody is reading the pipe, so the loop
        // cannot get stuck itself. When it succeeds, the reader's open returns and the close gives
        // it end of file.
        const int writer = ::open(QFile::encodeName(ScannedEntries::fifoPath()).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QThread::msleep(10);
    }
    // Must be reached on every path: destroying a std::thread that is still joinable terminates
    // the program.
    scanning.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(ours(apps).size(), 8);
}

TEST(AppScanner, RecordsTakeTheEntryFilesOwnAttributes)
{
    const QList<LaunchableApp> apps = ours(AppScanner::scan());
    ASSERT_EQ(apps.size(), 8);
    for (const auto &[file, expectedSize] :
         {std::pair{QStringLiteral("alpha.desktop"), QFileInfo(scanDir() + "/alpha.desktop").size()},
          // a link's own size, not its (much longer) target's
          std::pair{QStringLiteral("linked.desktop"), qint64(kLinkTarget.size())}}) {
        SCOPED_TRACE(file.toStdString());
        const QString path = scanDir() + "/" + file;
        const auto it =
            std::find_if(apps.begin(), apps.end(), [&](const LaunchableApp &app) { return app.bundlePath == path; });
        ASSERT_NE(it, apps.end());
        EXPECT_EQ(it->id(), path);
        EXPECT_EQ(it->systemImage, "app.fill");
        EXPECT_EQ(it->kind, LaunchableKind::application);
        EXPECT_EQ(it->sizeBytes, expectedSize);
        // An ASSERT, because the value is dereferenced further down.
        ASSERT_TRUE(it->dateModified.has_value());
        EXPECT_EQ(it->lastOpened, it->dateModified);
        EXPECT_EQ(it->dateAdded, it->dateCreated);
        const QFileInfo info(path);
        // QFileInfo reports the times of a link's target, so it can serve as a reference for the
        // regular file only.
        if (!info.isSymLink()) {
            EXPECT_EQ(it->dateModified->toMSecsSinceEpoch(), info.lastModified().toMSecsSinceEpoch());
            // Not every file system records a birth time. Without one the record must leave the
            // date empty rather than fill in another.
            if (info.birthTime().isValid())
                EXPECT_EQ(it->dateCreated->toMSecsSinceEpoch(), info.birthTime().toMSecsSinceEpoch());
            else
                EXPECT_FALSE(it->dateCreated.has_value());
        }
    }
}

TEST(AppScanner, AsyncRequestsShareOneScanAndTheCache)
{
    // Without this, a scan cached by an earlier test could answer and the shared first scan would
    // not be exercised.
    AppScanner::clearCache();
    QList<QList<LaunchableApp>> answers;
    auto collect = [&](const QList<LaunchableApp> &apps) { answers.append(apps); };
    AppScanner::scanAsync(false, collect);
    AppScanner::scanAsync(false, {}); // the launch warm-up passes nothing
    AppScanner::scanAsync(false, collect);
    // No answer may arrive inside the call itself; both come once the event loop runs. The
    // callback refers to locals, so the wait must finish before the test returns.
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(ours(answers[0]).size(), 8);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], AppScanner::scan());

    AppScanner::scanAsync(false, collect);
    // Even an answer from the cache is delivered later, so callers see the same order of events in
    // both cases.
    EXPECT_EQ(answers.size(), 2);
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2], answers[0]);
}

} // namespace
