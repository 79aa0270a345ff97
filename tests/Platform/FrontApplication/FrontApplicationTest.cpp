/*
 * Checks how the owner of the active window becomes an application name, path and pid: first the
 * process facts, then the desktop-entry lookups, then the resolver that joins the two. FakeProc
 * builds process folders in a temporary directory, and ProcessFacts reads them when given that
 * directory as its root. The resolver tests share one set of desktop entries and stub programs,
 * set up once for the suite, because the environment and the loaded GIO library belong to the
 * whole process. For the same reason the GIO loading check does its work in a child process.
 */
#include "Platform/DesktopEntries/DesktopEntry.h"
#include "Platform/FrontApplication/FrontApplicationResolver.h"
#include "Platform/Process/ProcessFacts.h"
#include "support/TempXdgDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace,
// beside the type it prints. A missing pid prints as -1.
void PrintTo(const FrontApplication &app, std::ostream *out)
{
    *out << '{' << app.name.toStdString() << ", " << app.path.toStdString() << ", " << app.pid.value_or(-1) << '}';
}

namespace {

// Returns void because ASSERT_TRUE needs it to. A failed open ends this helper but not the test
// that called it.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A /proc tree with the entries the tests give each process.
struct FakeProc {
    QTemporaryDir dir;
    // An empty exe makes no link at all, which is how pids 11 and 12 below lack a program path.
    void process(qint64 pid, const QByteArray &comm, const QString &exe, const QByteArray &status = {},
                 const QByteArray &environ = {})
    {
        const QString base = dir.filePath(QString::number(pid));
        QDir().mkpath(base);
        writeFile(base + "/comm", comm + "\n");
        writeFile(base + "/status", status);
        writeFile(base + "/environ", environ);
        if (!exe.isEmpty()) {
            // A symbolic link may dangle, so the programs named by the tests need not exist on the
            // machine.
            ASSERT_TRUE(QFile::link(exe, base + "/exe"));
        }
    }
};

// Looks for the library's file name among this process's own mappings. If the maps cannot be read
// the answer is false, so the test below ends with code 4 instead of passing.
bool gioMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgio-2.0.so");
}

// GIO (with GObject and what they bring) is no library of the program's: it
// loads with the desktop-entries module when an entry is first asked for. The
// check runs in a fresh process of this binary, where nothing asked yet.
TEST(DesktopEntriesModule, GioLoadsWithTheFirstEntryAskedFor)
{
    // The "threadsafe" style starts the binary anew for the child. A plain fork would inherit
    // whatever earlier tests had already mapped, GIO included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 2 when GIO was mapped beforehand, 3 when the entry
    // did not parse or has another name, 4 when GIO is still not mapped afterwards.
    EXPECT_EXIT(
        {
            const bool before = gioMapped();
            const auto entry = DesktopEntry::fromData("[Desktop Entry]\nType=Application\nName=Probe\nExec=true\n");
            std::_Exit(before ? 2 : !entry || entry->name != QStringLiteral("Probe") ? 3 : gioMapped() ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ProcessFacts, ReadsTheFactsOfARealProcess)
{
    ProcessFacts facts;
    const qint64 self = ::getpid();
    EXPECT_GT(facts.residentMemoryMB(self), 1.0);
    EXPECT_EQ(facts.executablePath(self), QCoreApplication::applicationFilePath());
    // Linux keeps at most 15 bytes of a command name, so a longer file name is cut to match.
    EXPECT_EQ(facts.commandName(self), QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));

    // Gone or impossible processes are unknown, never an error.
    for (qint64 pid : {qint64(0), qint64(-1), qint64(4194000)}) {
        // The kilobyte figure keeps unknown apart as nullopt, while the megabyte figure turns it
        // into 0.0.
        EXPECT_EQ(facts.residentKilobytes(pid), std::nullopt);
        EXPECT_EQ(facts.residentMemoryMB(pid), 0.0);
        EXPECT_EQ(facts.executablePath(pid), "");
        EXPECT_EQ(facts.commandName(pid), "");
    }
}

// The bytes of a literal with embedded NULs, without its terminating one.
template <std::size_t N> QByteArray withNuls(const char (&text)[N])
{
    // N counts the terminating NUL: "a\0b" has N = 4 and gives 3 bytes. Building from the bare
    // pointer would stop at the first NUL and lose the later variables.
    return QByteArray(text, qsizetype(N - 1));
}

TEST(ProcessFacts, ParsesStatusAndTheLaunchRecord)
{
    FakeProc proc;
    // Linux appends " (deleted)" to the link of a program whose file is gone, and the path must
    // come back without it. 204800 kB / 1024 gives the 200.0 MB expected below. The launch record
    // counts because its pid is the process's own.
    proc.process(10, "editor", "/opt/editor/bin/editor (deleted)", "Name:\teditor\nVmRSS:\t  204800 kB\n",
                 withNuls("HOME=/home/u\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/editor.desktop\0"
                          "GIO_LAUNCHED_DESKTOP_FILE_PID=10\0"));
    // The record names pid 10 while this is pid 11, and "lots" is no number, so both facts must
    // come out unknown.
    proc.process(11, "child", "", "VmRSS: lots\n",
                 withNuls("GIO_LAUNCHED_DESKTOP_FILE=/x.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=10\0"));
    proc.process(12, "kworker", "", "Name:\tkworker\n");
    ProcessFacts facts(proc.dir.path());

    EXPECT_EQ(facts.residentKilobytes(10), 204800);
    EXPECT_EQ(facts.residentMemoryMB(10), 200.0);
    EXPECT_EQ(facts.executablePath(10), "/opt/editor/bin/editor");
    EXPECT_EQ(facts.launchedDesktopFile(10), "/usr/share/applications/editor.desktop");

    EXPECT_EQ(facts.residentKilobytes(11), std::nullopt);
    EXPECT_EQ(facts.launchedDesktopFile(11), ""); // inherited from its parent: not its own launch
    EXPECT_EQ(facts.residentMemoryMB(12), 0.0);
}

// Desktop entries in the program's private XDG tree, written before GIO's first lookup.
class FrontApplicationResolverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto &xdg = TempXdgDirs::instance();
        // GIO keeps only entries whose program exists.
        const QString bin = xdg.dataHome() + "/bin/";
        for (const char *program : {"editor-bin", "viewer", "term"}) {
            writeFile(bin + program, "#!/bin/sh\n");
            // GIO looks for an executable file, so mere presence of the stub would not be enough.
            QFile::setPermissions(bin + program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Lets the bare names editor-bin and term be found; the viewer entry gives its program's
        // full path instead.
        qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
        const QString apps = xdg.applicationsDir() + "/";
        writeFile(apps + "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\n"
                                                       "Name[zh_CN]=编辑器\nExec=editor-bin --new %U\n");
        writeFile(apps + "viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" +
                                               QFile::encodeName(bin) + "viewer\nStartupWMClass=ViewWin\n");
        writeFile(apps + "terminal.desktop", "[Desktop Entry]\nType=Application\nName=Terminal\nExec=term\n");
        writeFile(apps + "gone.desktop",
                  "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nTryExec=/nonexistent/gone\n");
        // Selects Name[zh_CN], so the editor is expected under its translated name, while entries
        // without a translation keep their plain Name.
        qputenv("LANGUAGE", "zh_CN");
    }
    static QString applications() { return TempXdgDirs::instance().applicationsDir() + "/"; }
};

TEST_F(FrontApplicationResolverTest, LooksUpEntriesTheXdgWay)
{
    const std::optional<DesktopEntry> editor = DesktopEntry::fromDesktopId("org.example.Editor.desktop");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->name, "编辑器"); // localized
    EXPECT_EQ(editor->filePath, applications() + "org.example.Editor.desktop");
    // The folder differs from that of the stub program, so the match has to come from the file
    // name editor-bin.
    EXPECT_EQ(DesktopEntry::forExecutable("/usr/lib/editor/editor-bin")->filePath, editor->filePath);
    EXPECT_EQ(DesktopEntry::forWindowClass("ViewWin")->name, "Viewer");
    EXPECT_EQ(DesktopEntry::forWindowClass("Terminal")->name, "Terminal"); // lower-cased ID
    EXPECT_EQ(DesktopEntry::forExecutable("gone"), std::nullopt);          // TryExec fails
    EXPECT_EQ(DesktopEntry::fromFile(applications() + "missing.desktop"), std::nullopt);
    EXPECT_EQ(DesktopEntry::forWindowClass(""), std::nullopt);
}

TEST_F(FrontApplicationResolverTest, ResolvesTheActiveWindowsOwner)
{
    FakeProc proc;
    const QString viewerFile = applications() + "viewer.desktop";
    proc.process(20, "editor-bin", "/usr/lib/editor/editor-bin");
    // The NULs are added as one-byte arrays, since a plain "\0" literal would append nothing.
    // Without them the two variables would run together.
    proc.process(21, "python3", "/usr/bin/python3", {}, // a script: only its launch record names it
                 "GIO_LAUNCHED_DESKTOP_FILE=" + QFile::encodeName(viewerFile) + QByteArray("\0", 1) +
                     "GIO_LAUNCHED_DESKTOP_FILE_PID=21" + QByteArray("\0", 1));
    // No entry has this program and there is no launch record, so the rows for pid 22 depend on
    // the window class.
    proc.process(22, "tool", "/usr/local/bin/tool");
    FrontApplicationResolver resolver(ProcessFacts(proc.dir.path()));

    struct Case {
        ActiveWindowOwner owner;
        FrontApplication expected;
    };
    const QString apps = applications();
    // Three rows share pid 22 but differ in class and expect different answers, so an answer
    // remembered by pid alone would fail here.
    const QList<Case> cases{
        {{20, "editor-bin"}, {"编辑器", apps + "org.example.Editor.desktop", 20}}, // by program
        {{21, "whatever"}, {"Viewer", viewerFile, 21}},                            // by its launch record
        {{22, "Terminal"}, {"Terminal", apps + "terminal.desktop", 22}},           // by window class
        {{22, "Tool"}, {"Tool", "/usr/local/bin/tool", 22}},                       // no entry: its window's class
        {{22, ""}, {"tool", "/usr/local/bin/tool", 22}},                           // without a class: its command
        {{std::nullopt, "ViewWin"}, {"Viewer", viewerFile, std::nullopt}},         // no process: class only
        {{std::nullopt, "Unknown"}, {"Unknown", "", std::nullopt}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolver.resolve(c.owner), c.expected) << c.owner.windowClass.toStdString();
        EXPECT_EQ(resolver.resolve(c.owner), c.expected) << "again, from the cache";
    }
}

} // namespace
