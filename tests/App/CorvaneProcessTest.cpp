#include "Models/AIChatSession.h"
#include "Models/TodoItem.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/WindowSystem/EwmhConnection.h"
#include "Services/QuickNote/QuickNoteRichTextCodec.h"
#include "Stores/StoredArray.h"
#include "Stores/TodoSyncService.h"

#include "support/EventLoop.h"
#include "support/FakeMprisPlayer.h"
#include "support/ForeignWindow.h"
#include "support/LoopbackHttpServer.h"
#include "support/PrivateSessionBus.h"
#include "support/QtPrinters.h"
#include "support/RootWindowArea.h"
#include "support/XvfbSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// How long a terminal the tests start may take to come up and take the keyboard.
// On two busy cores xterm itself has taken over 10 s (waiting on its own child
// before it maps its window, which the window manager had not yet seen).
constexpr int kTerminalStartMs = 45000;
// How long the program may take to bring its first windows up: a loaded
// machine's software renderer can take long.
constexpr int kProgramStartMs = 45000;

// corvane on a private X server with a real window manager, its preferences in a
// temporary folder, and its island window found by the process id.
class CorvaneProcess : public ::testing::Test {
protected:
    XvfbSession::Options sessionOptions;
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<EwmhConnection> ewmh;
    QTemporaryDir home;
    pid_t corvane = 0;
    QString program = QStringLiteral(CORVANE_BINARY_DIR "/src/corvane");
    QStringList programArguments;
    QStringList extraEnvironment;

    void SetUp() override
    {
        if (!XvfbSession::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        // Its own session bus: corvane never reaches the user's players or tray watcher.
        ASSERT_TRUE(PrivateSessionBus::ensure());
        session = XvfbSession::start(sessionOptions);
        ASSERT_TRUE(session);
        ewmh = EwmhConnection::open(session->display());
        ASSERT_TRUE(ewmh);
    }

    void launch(const char *reduceMotion)
    {
        QStringList environment{QStringLiteral("XDG_CONFIG_HOME=") + home.path(),
                                // The AI key file lives there: never the user's.
                                QStringLiteral("XDG_DATA_HOME=") + home.path(),
                                // Its own runtime folder, so parallel tests are separate instances.
                                QStringLiteral("XDG_RUNTIME_DIR=") + home.path(),
                                QStringLiteral("CORVANE_REDUCE_MOTION=") + QLatin1String(reduceMotion),
                                QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                // Process tests run side by side: software OpenGL's
                                // one thread per core each would crowd the machine out.
                                QStringLiteral("LP_NUM_THREADS=2")};
        corvane = session->spawn(program, programArguments, environment + extraEnvironment);
        ASSERT_GT(corvane, 0);
    }

    // The island stays above other windows; the main window (open at start when
    // no tray host runs) sits on the normal layer.
    [[nodiscard]] bool isIsland(const WindowInfo &w) const { return w.pid == corvane && w.layer != 0; }

    // Where the island shows (root coordinates): its window spans the widest
    // island of its screen, and its shape shows the island alone.
    std::optional<QRect> island() const
    {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (isIsland(w))
                return w.bounds ? std::optional<QRect>(shownPart(w.id).translated(w.bounds->topLeft())) : w.bounds;
        return std::nullopt;
    }

    // The bounding box of a window's shape (the whole window when it has none).
    QRect shownPart(quint32 window) const
    {
        const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> c(
            xcb_connect(session->display().constData(), nullptr), xcb_disconnect);
        const std::unique_ptr<xcb_shape_get_rectangles_reply_t, void (*)(void *)> reply(
            xcb_shape_get_rectangles_reply(c.get(), xcb_shape_get_rectangles(c.get(), window, XCB_SHAPE_SK_BOUNDING),
                                           nullptr),
            std::free);
        QRect box;
        if (!reply)
            return box;
        const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            box |= QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        return box;
    }

    [[nodiscard]] std::string describeIsland() const
    {
        const std::optional<QRect> at = island();
        return at ? QStringLiteral("%1,%2 %3x%4")
                        .arg(at->x())
                        .arg(at->y())
                        .arg(at->width())
                        .arg(at->height())
                        .toStdString()
                  : std::string("nowhere");
    }
    // How the program ended, or empty while it runs (it is left to be reaped).
    [[nodiscard]] std::string ended() const
    {
        siginfo_t info{};
        if (corvane <= 0 || waitid(P_PID, id_t(corvane), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != corvane)
            return {};
        if (info.si_code == CLD_EXITED)
            return "the program ended with status " + std::to_string(info.si_status);
        return "the program was ended by signal " + std::to_string(info.si_status) + " (" + strsignal(info.si_status) +
               ")";
    }

    // Waits for a state of the windows, giving up at once when the program ends.
    bool waitFor(const std::function<bool()> &state, int timeoutMs)
    {
        bool held = false; // as last seen: a state can pass (the active window changes again)
        spinUntil(
            [&] {
                held = state();
                return held || !ended().empty();
            },
            timeoutMs);
        return held;
    }

    // What the windows show, for a failure's message.
    [[nodiscard]] std::string describeWindows() const
    {
        const std::string gone = ended();
        return "the island is at " + describeIsland() +
               (mainWindowOnScreen() ? ", the main window on screen"
                : mainWindowShown()  ? ", the main window put away"
                                     : ", no main window") +
               (gone.empty() ? "" : "; " + gone);
    }

    [[nodiscard]] bool expanded() const { return island() && island()->height() == 256 && island()->top() == 0; }
    [[nodiscard]] bool collapsed() const { return island() == QRect(676, 0, 160, 50); }

    int xdotool(const QStringList &args) { return session->run(QStringLiteral("xdotool"), args); }
    int movePointer(int x, int y)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    }

    // Minimises the main window, open at start without a tray host. The program
    // asks for it to be activated once it sees it mapped; on a busy machine that
    // request is served after the minimise and brings it back: put it away again.
    void putMainWindowAway()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ASSERT_EQ(xdotool({QStringLiteral("windowminimize"), QString::number(*mainWindow())}), 0);
            if (waitFor([&] { return ewmh->activeWindow() != mainWindow() && !mainWindowOnScreen(); }, 5000))
                return;
        }
        FAIL() << "the main window stays on screen: " << describeWindows();
    }

    // One module card alone in the island (420 wide): the main window, open at
    // start without a tray host, is put away, then the pointer opens the island.
    // Callers wrap it in ASSERT_NO_FATAL_FAILURE: nothing after it makes sense
    // without the open island.
    void openIsland()
    {
        ASSERT_TRUE(waitFor([&] { return collapsed() && mainWindowShown(); }, kProgramStartMs)) << describeWindows();
        ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(waitFor([&] { return island() == QRect(546, 0, 420, 256); }, 15000)) << describeWindows();
        // The program asks for its main window to be activated once it sees it
        // mapped; on a busy machine that request comes after the window was put
        // away, and brings it back over whatever lies below the island. The
        // island has answered the pointer since, so such a request has been
        // served by now: put the window away again.
        if (mainWindowOnScreen()) {
            ASSERT_EQ(xdotool({QStringLiteral("windowminimize"), QString::number(*mainWindow())}), 0);
            ASSERT_TRUE(spinUntil([&] { return !mainWindowOnScreen(); }, 15000));
        }
        ASSERT_NO_FATAL_FAILURE(waitForTheCardsInPlace());
    }

    // The open island with one card (420 wide) at rest: the bloom has brought
    // the card in, and a click lands where the card will stay.
    void waitForTheCardsInPlace()
    {
        const QRect open(546, 0, 420, 256);
        ASSERT_TRUE(waitForRest(open, [&] { return island() == open; })) << "not at rest: " << describeWindows();
    }

    int clickAt(int x, int y)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                        QStringLiteral("1")});
    }

    // A click into a text field of the island, which then takes the keyboard: keys
    // typed before the window manager has handed it over would go elsewhere. The
    // card is built while the island opens and may come in late on a loaded
    // machine: a click before it lands on nothing, so click again. The panel takes
    // input only while a field edits, so its input hint tells a click that reached
    // the field from one that did not (the window manager may call a panel active
    // that takes no keys).
    void clickIntoField(int x, int y)
    {
        const std::optional<quint32> panel = islandWindow();
        ASSERT_TRUE(panel);
        const auto takesInput = [&] {
            QByteArray hints;
            session->run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), QString::number(*panel), QStringLiteral("WM_HINTS")}, &hints);
            return hints.contains("input focus: True");
        };
        bool taken = false;
        for (int attempt = 0; attempt < 5 && !taken; ++attempt) {
            ASSERT_EQ(clickAt(x, y), 0);
            taken = spinUntil([&] { return ewmh->activeWindow() == panel && takesInput(); }, 3000);
        }
        ASSERT_TRUE(taken) << "the field did not take the keyboard";
    }

    // What the X server shows in an area of the screen.
    [[nodiscard]] QImage screenArea(const QRect &area) const { return rootWindowArea(session->display(), area); }

    // Waits until `area` of the screen has shown the same picture for half a
    // second, with the island where `at` says: what moved there (the bloom
    // bringing the cards in, a panel coming in at its size) has come to rest. A
    // busy machine may draw no frame for a tenth of a second while the bloom
    // still runs, so two captures a few frames apart cannot tell.
    bool waitForRest(const QRect &area, const std::function<bool()> &at, int timeoutMs = 20000)
    {
        QImage before;
        QElapsedTimer unchanged;
        return waitFor(
            [&] {
                if (!at()) {
                    before = QImage();
                    return false;
                }
                spinUntil([] { return false; }, 100); // a few frames
                const QImage now = screenArea(area);
                if (now.isNull() || now != before || !unchanged.isValid())
                    unchanged.start();
                before = now;
                return unchanged.elapsed() >= 500 && at();
            },
            timeoutMs);
    }

    // Light pixels (text) in an area of the screen.
    [[nodiscard]] int lightPixels(const QRect &area) const
    {
        const QImage shot = screenArea(area);
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                light += qGray(shot.pixel(x, y)) > 160 ? 1 : 0;
        return light;
    }

    std::optional<quint32> islandWindow() const
    {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (isIsland(w))
                return w.id;
        return std::nullopt;
    }

    [[nodiscard]] std::optional<quint32> mainWindow() const
    {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.pid == corvane && w.layer == 0)
                return w.id;
        return std::nullopt;
    }
    [[nodiscard]] bool mainWindowShown() const { return mainWindow().has_value(); }

    // Whether a child of the program runs the executable at `path`.
    [[nodiscard]] bool runsChild(const QString &path) const
    {
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 1 && after[1].toInt() == corvane &&
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == path)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool mainWindowOnScreen() const
    {
        const QList<WindowInfo> shown = ewmh->clientWindows(true);
        return std::any_of(shown.begin(), shown.end(),
                           [&](const WindowInfo &w) { return w.pid == corvane && w.layer == 0; });
    }

    // A client window with the window manager's frame around it, once the frame is
    // known (_NET_FRAME_EXTENTS: left, right, top, bottom).
    [[nodiscard]] std::optional<QRect> framed(quint32 window) const
    {
        std::optional<QRect> bounds;
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.id == window)
                bounds = w.bounds;
        QByteArray out;
        session->run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")}, &out);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(QString::fromUtf8(out));
        if (!bounds || !m.hasMatch())
            return std::nullopt;
        return bounds->marginsAdded(
            QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()));
    }

    [[nodiscard]] qsizetype clientWindowCount() const
    {
        const QList<WindowInfo> all = ewmh->clientWindows(false);
        return std::count_if(all.begin(), all.end(), [&](const WindowInfo &w) { return w.pid == corvane; });
    }

    // The threads of the program's pool of blocking work now (Qt names them
    // after the pool).
    [[nodiscard]] int backgroundWorkThreads() const
    {
        int count = 0;
        for (const QString &task :
             QDir(QStringLiteral("/proc/%1/task").arg(corvane)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(corvane).arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("BackgroundWork"))
                ++count;
        }
        return count;
    }

    // Where each of the program's threads is now, for a failure's message:
    // eu-stack, which attaches at once, else gdb (which first reads the
    // program's symbols, seconds on a loaded machine).
    [[nodiscard]] std::string stacks() const
    {
        for (const auto &[tool, args] :
             {std::pair{QStringLiteral("eu-stack"), QStringList{QStringLiteral("-p"), QString::number(corvane)}},
              std::pair{QStringLiteral("gdb"),
                        QStringList{QStringLiteral("-p"), QString::number(corvane), QStringLiteral("-batch"),
                                    QStringLiteral("-ex"), QStringLiteral("thread apply all bt")}}}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                continue;
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(tool, args);
            if (!process.waitForFinished(60'000))
                return "(" + tool.toStdString() + " did not answer)";
            const QString said = QString::fromLocal8Bit(process.readAll());
            QString frames;
            for (const QString &line : said.split(u'\n'))
                if (line.startsWith(QStringLiteral("TID ")) || line.startsWith(QStringLiteral("Thread ")) ||
                    line.startsWith(u'#'))
                    frames += line.left(200) + u'\n';
            // What the tool said instead: the program may have ended meanwhile.
            return (frames.isEmpty() ? tool + QStringLiteral(": ") + said.right(300) : frames).toStdString();
        }
        return "(no stacks: neither eu-stack nor gdb is installed)";
    }

    void expectCleanExit()
    {
        int status = 0;
        bool reaped = false;
        const auto hasEnded = [&] { return reaped || (reaped = waitpid(corvane, &status, WNOHANG) == corvane); };
        // A slow quit is caught in the act: one that ends later than the test
        // waits may well have ended before a debugger could attach.
        std::string slow;
        if (!spinUntil(hasEnded, 2000))
            slow = stacks();
        if (!spinUntil(hasEnded, 13000)) {
            FAIL() << "still running 15 s after it was asked to quit; its threads 2 s after:\n"
                   << slow << "\nand now:\n"
                   << stacks();
        }
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    void terminateAndExpectCleanExit()
    {
        ::kill(corvane, SIGTERM);
        expectCleanExit();
    }
};

// The same with a tray host (trayer) at the top right of the screen.
class CorvaneWithTray : public CorvaneProcess {
protected:
    CorvaneWithTray() { sessionOptions.trayHost = true; }

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            GTEST_SKIP() << "trayer is not installed";
        CorvaneProcess::SetUp();
    }

    // The tray icon is embedded into the tray host's window, so its parent is not the root.
    std::optional<QRect> trayIcon() const
    {
        for (const XvfbSession::ShownWindow &w : session->shownWindowsOf(corvane))
            if (w.overrideRedirect && !w.childOfRoot)
                return w.bounds;
        return std::nullopt;
    }

    // The menu is a popup straight on the root, like a tooltip, which it is not.
    bool menuShown() const
    {
        const QList<XvfbSession::ShownWindow> shown = session->shownWindowsOf(corvane);
        return std::any_of(shown.begin(), shown.end(), [](const XvfbSession::ShownWindow &w) {
            return w.overrideRedirect && w.childOfRoot && w.type != "_NET_WM_WINDOW_TYPE_TOOLTIP";
        });
    }

    static std::string rectText(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
    std::string shownText() const
    {
        std::string text;
        for (const XvfbSession::ShownWindow &w : session->shownWindowsOf(corvane))
            text += rectText(w.bounds) + (w.overrideRedirect ? " or" : "") + (w.childOfRoot ? " root " : " ") +
                    w.type.toStdString() + "; ";
        return text;
    }

    // Opens the tray menu with `button` and types `keys` into it.
    void chooseFromTrayMenu(int button, const QStringList &keys)
    {
        const QRect icon = trayIcon().value_or(QRect());
        const QPoint centre = icon.center();
        ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                           QStringLiteral("click"), QString::number(button)}),
                  0);
        ASSERT_TRUE(spinUntil([&] { return menuShown(); }, 15000))
            << "button " << button << " at " << rectText(icon) << ", the icon now at "
            << rectText(trayIcon().value_or(QRect())) << "; shown: " << shownText();
        ASSERT_EQ(xdotool(QStringList{QStringLiteral("key")} + keys), 0);
    }
};

// The collapsed pill at the top centre, hover to expand, leave to collapse, and a
// clean exit on SIGTERM.
TEST_F(CorvaneProcess, HoverExpandsAndLeavingCollapsesTheIsland)
{
    launch("0");
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, kProgramStartMs))
        << (island() ? island()->width() : -1);
    ASSERT_EQ(movePointer(756, 10), 0);
    ASSERT_TRUE(spinUntil([&] { return island() && island()->height() == 256 && island()->top() == 0; }, 15000));
    ASSERT_EQ(movePointer(756, 700), 0);
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 15000));
    terminateAndExpectCleanExit();
}

// Under a file size limit (ulimit -f) below the size of the preferences file,
// every store of them fails with EFBIG (the one at start that mirrors the
// language, the one at quit): the program shows its island and ends cleanly on
// SIGTERM, where SIGXFSZ would end it at the first such write.
TEST_F(CorvaneProcess, AFileSizeLimitFailsWritesWithoutEndingTheProgram)
{
    const QString corvaneProgram = program;
    program = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (program.isEmpty())
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    programArguments = {QStringLiteral("--fsize=16"), QStringLiteral("--"), corvaneProgram};
    launch("1");
    ASSERT_TRUE(waitFor([&] { return collapsed(); }, 45000)) << describeWindows();
    terminateAndExpectCleanExit();
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("corvane/preferences.json"))));
}

// In click mode the pill that shows a notice says, under the pointer, how to put
// it away (the open island is readied under the pill as the pointer arrives, and
// must not take the hover from it), and a middle click puts the notice away.
// The notice is the water reminder, which shows from 09:00: the program runs in
// a time zone where it is now noon.
TEST_F(CorvaneProcess, ANoticesTipShowsUnderThePointerAndAMiddleClickPutsItAway)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        prefs.set(QStringLiteral("tulnar.expandMode"), QStringLiteral("click"));
        ASSERT_TRUE(prefs.flush());
    }
    const qint64 east = (12 * 3600 - QDateTime::currentSecsSinceEpoch() % 86400 + 86400) % 86400;
    extraEnvironment = {QStringLiteral("TZ=NOON-%1:%2:%3")
                            .arg(east / 3600, 2, 10, QLatin1Char('0'))
                            .arg(east % 3600 / 60, 2, 10, QLatin1Char('0'))
                            .arg(east % 60, 2, 10, QLatin1Char('0'))};
    launch("1");
    // The notice's title on the pill, and the strip under the pill.
    const auto noticePixels = [&] { return lightPixels(QRect(676, 0, 160, 24)); };
    const auto tipPixels = [&] { return lightPixels(QRect(656, 26, 200, 22)); };
    ASSERT_TRUE(waitFor([&] { return collapsed() && noticePixels() > 40; }, 30000)) << describeIsland();
    // The open island is built ahead, from a second after the pill first shows.
    spinUntil([] { return false; }, 4000);
    EXPECT_EQ(tipPixels(), 0);
    ASSERT_EQ(movePointer(755, 10), 0);
    ASSERT_EQ(movePointer(756, 11), 0);
    EXPECT_TRUE(waitFor([&] { return tipPixels() > 40; }, 10000)) << tipPixels() << " light pixels under the pill";
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("2")}), 0);
    EXPECT_TRUE(waitFor([&] { return noticePixels() == 0 && tipPixels() == 0; }, 10000))
        << noticePixels() << " light pixels on the pill";
    EXPECT_FALSE(expanded());
    terminateAndExpectCleanExit();
}

// With only the focus card enabled: hover opens the 420-wide island, the card's
// start button starts a run, and the collapsed island is then 40 wider than the
// plain pill.
TEST_F(CorvaneProcess, StartingTheFocusTimerFromTheCardWidensThePill)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("pomodoro")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, kProgramStartMs));
    ASSERT_EQ(movePointer(756, 10), 0);
    // The first opening so soon after the start may build the open island's view.
    ASSERT_TRUE(waitFor([&] { return island() == QRect(546, 0, 420, 256); }, kProgramStartMs)) << describeWindows();

    // The card sits at the strip's leading edge (20 in); its start button is the
    // first of the centred control row.
    ASSERT_NO_FATAL_FAILURE(waitForTheCardsInPlace());
    ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QStringLiteral("590"), QStringLiteral("181"),
                       QStringLiteral("click"), QStringLiteral("1")}),
              0);
    ASSERT_EQ(movePointer(756, 700), 0);
    EXPECT_TRUE(spinUntil([&] { return island() == QRect(656, 0, 200, 50); }, 15000))
        << (island() ? island()->width() : -1);
    terminateAndExpectCleanExit();
}

// The expanded home island is as wide as its enabled cards: 440 with the
// default set (the calendar card alone), 776 with the music card beside it, as
// the X server shows it (the window's shape).
TEST_F(CorvaneProcess, ExpandedIslandIsAsWideAsItsModules)
{
    struct Row {
        std::optional<QStringList> modules; // none: the default set
        const char *geometry;
    };
    const Row rows[] = {
        {std::nullopt, "440x256"},
        {QStringList{QStringLiteral("musicStream"), QStringLiteral("calendarWeather")}, "776x256"},
    };
    for (const Row &r : rows) {
        {
            PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
            if (r.modules)
                prefs.set(QStringLiteral("tulnar.enabledModules"), *r.modules);
            prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
            ASSERT_TRUE(prefs.flush());
        }
        launch("1");
        ASSERT_TRUE(spinUntil([&] { return collapsed(); }, kProgramStartMs));
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(spinUntil([&] { return expanded(); }, 15000));
        const QSize shown = island().value_or(QRect()).size();
        EXPECT_EQ(QByteArray::number(shown.width()) + 'x' + QByteArray::number(shown.height()), r.geometry);
        ASSERT_EQ(movePointer(756, 700), 0);
        terminateAndExpectCleanExit();
    }
}

// The hot key acts on release only; Escape collapses the expanded island while
// the panel holds the keyboard.
TEST_F(CorvaneProcess, HotKeyTogglesOnReleaseAndEscapeCollapses)
{
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return collapsed() && mainWindowShown(); }, 45000));
    // The main window, open at start without a tray host, would take the keys.
    ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
    ASSERT_EQ(xdotool({QStringLiteral("keydown"), QStringLiteral("shift+super+i")}), 0);
    EXPECT_FALSE(spinUntil([&] { return !collapsed(); }, 1000)) << "toggled while the key was still held";
    ASSERT_EQ(xdotool({QStringLiteral("keyup"), QStringLiteral("i")}), 0);
    EXPECT_TRUE(spinUntil([&] { return expanded(); }, 15000));
    ASSERT_EQ(xdotool({QStringLiteral("keyup"), QStringLiteral("shift+super")}), 0);

    // The panel takes the keyboard only while an island text field edits, so
    // the key is sent to the panel itself.
    // Qt hands a key to the window it holds active, whichever window the key was
    // sent to: the main window, brought back by the program's late activation
    // request on a busy machine, would take it.
    if (mainWindowOnScreen()) {
        ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
    }
    const std::optional<quint32> panel = islandWindow();
    ASSERT_TRUE(panel);
    ASSERT_EQ(
        xdotool({QStringLiteral("key"), QStringLiteral("--window"), QString::number(*panel), QStringLiteral("Escape")}),
        0);
    EXPECT_TRUE(spinUntil([&] { return collapsed(); }, 15000)) << describeWindows();
    terminateAndExpectCleanExit();
}

// The tray icon shows; a left and a right click open the menu, whose second
// entry toggles the island and whose last quits with code 0, leaving the
// preferences file whole: the seeded values as they were, and the language the
// run mirrored into "AppleLanguages".
TEST_F(CorvaneWithTray, TrayMenuTogglesTheIslandAndQuits)
{
    const QString folder = home.path() + QStringLiteral("/corvane");
    {
        PreferencesDomain prefs(folder);
        prefs.set(QStringLiteral("tulnar.languageCode"), QStringLiteral("en"));
        prefs.set(QStringLiteral("tulnar.dwellSeconds"), 3.5);
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        prefs.set(QStringLiteral("tulnar.notKnownHere"), QStringList{QStringLiteral("kept")});
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return trayIcon() && collapsed(); }, kProgramStartMs));

    chooseFromTrayMenu(1, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(spinUntil([&] { return expanded() && !menuShown(); }, 15000));
    chooseFromTrayMenu(3, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(spinUntil([&] { return collapsed() && !menuShown(); }, 15000));
    chooseFromTrayMenu(1, {QStringLiteral("Up"), QStringLiteral("Return")});
    expectCleanExit();
    PreferencesDomain prefs(folder);
    EXPECT_TRUE(prefs.quarantinedFile().isEmpty());
    EXPECT_EQ(prefs.storedObject(QStringLiteral("AppleLanguages")).toStringList(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(prefs.storedObject(QStringLiteral("tulnar.languageCode")), QVariant(QStringLiteral("en")));
    EXPECT_EQ(prefs.storedObject(QStringLiteral("tulnar.dwellSeconds")), QVariant(3.5));
    EXPECT_EQ(prefs.storedObject(QStringLiteral("tulnar.guideMode")), QVariant(QStringLiteral("off")));
    EXPECT_EQ(prefs.storedObject(QStringLiteral("tulnar.notKnownHere")).toStringList(),
              QStringList{QStringLiteral("kept")});
}

// The menu's first entry opens the main window, which becomes the active window
// (the island never does), and draws its light page background beside the
// island: both windows are drawn by the one GUI-thread render loop.
TEST_F(CorvaneWithTray, TrayMenuOpensTheMainWindow)
{
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return trayIcon() && collapsed(); }, kProgramStartMs));
    chooseFromTrayMenu(1, {QStringLiteral("Down"), QStringLiteral("Return")});
    std::optional<quint32> main;
    EXPECT_TRUE(spinUntil(
        [&] {
            main = ewmh->activeWindow();
            return clientWindowCount() == 2 && main && ewmh->windowPid(*main) == corvane;
        },
        10000))
        << clientWindowCount();
    ASSERT_TRUE(main);
    const auto brightness = [&] {
        QByteArray png;
        session->run(QStringLiteral("import"),
                     {QStringLiteral("-window"), QString::number(*main), QStringLiteral("png:-")}, &png);
        const QImage shot = QImage::fromData(png, "PNG");
        if (shot.isNull())
            return -1;
        const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return (centre.red() + centre.green() + centre.blue()) / 3;
    };
    EXPECT_TRUE(spinUntil([&] { return brightness() > 200; }, 20000)) << "centre brightness " << brightness();
    terminateAndExpectCleanExit();
}

// The files panel's folder grant opens the folder dialog whole beside the open
// island: its frame (title bar included) does not reach under the island, which
// stays above other windows.
TEST_F(CorvaneWithTray, FolderDialogOpensClearOfTheIsland)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return trayIcon() && collapsed(); }, kProgramStartMs));
    ASSERT_EQ(movePointer(756, 10), 0);
    ASSERT_TRUE(spinUntil([&] { return expanded(); }, 15000)) << describeIsland();
    // The files tab, the third of the top bar; the files panel is 920 x 480, its
    // grant button at (807, 318) while no folder is granted.
    const QRect files(296, 0, 920, 480);
    for (int attempt = 0; attempt < 5 && island() != files; ++attempt) {
        ASSERT_EQ(clickAt(787, 22), 0);
        spinUntil([&] { return island() == files; }, 3000);
    }
    ASSERT_EQ(island(), files) << describeIsland();
    const auto dialog = [&]() -> std::optional<quint32> {
        for (const WindowInfo &w : ewmh->clientWindows(true))
            if (w.pid == corvane && !isIsland(w))
                return w.id;
        return std::nullopt;
    };
    for (int attempt = 0; attempt < 5 && !dialog(); ++attempt) {
        ASSERT_EQ(clickAt(807, 318), 0);
        spinUntil([&] { return dialog().has_value(); }, 3000);
    }
    ASSERT_TRUE(dialog()) << "no folder dialog";
    std::optional<QRect> frame;
    ASSERT_TRUE(spinUntil([&] { return (frame = framed(*dialog())).has_value(); }, 10000));
    EXPECT_EQ(island(), files) << "the island stays open";
    EXPECT_FALSE(frame->intersects(files))
        << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
    EXPECT_TRUE(QRect(0, 0, 1512, 982).contains(*frame));
    terminateAndExpectCleanExit();
}

// The calendar card (the default module) shows its month's days each time the
// island opens, whether the open island kept the card from the last opening or,
// closed past its release, builds it again.
class CalendarCardProcess : public CorvaneWithTray {
protected:
    // Bright pixels (a date's digits) in the first three rows of days: the island
    // is 440 wide, the card 20 in from its left and 46 down; the days start 176
    // into the card, under the title and the weekday row (48 down), 23 a row.
    [[nodiscard]] int brightPixelsOverTheDays() const
    {
        const std::optional<QRect> at = island();
        if (!at)
            return 0;
        // The weather's backdrop is dimmed under the card's veil: only text is this bright.
        return lightPixels(QRect(at->x() + 20 + 176, 46 + 48, 210, 3 * 23));
    }
};

TEST_F(CalendarCardProcess, TheMonthsDaysShowAtEveryOpening)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    launch("0");
    ASSERT_TRUE(spinUntil([&] { return trayIcon() && collapsed(); }, kProgramStartMs)) << describeWindows();
    for (int opening = 1; opening <= 12; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(waitFor([&] { return expanded(); }, 15000)) << describeWindows();
        // Inside the island, off the tabs and their tooltips.
        ASSERT_EQ(movePointer(756, 40), 0);
        EXPECT_TRUE(waitFor([&] { return brightPixelsOverTheDays() > 100; }, 10000))
            << brightPixelsOverTheDays() << " bright pixels over the days";
        ASSERT_EQ(movePointer(756, 700), 0);
        ASSERT_TRUE(waitFor([&] { return collapsed(); }, 15000)) << describeWindows();
        // Closed a little past the open island's release: the next opening builds the card anew.
        spinUntil([] { return false; }, 2300);
    }
    terminateAndExpectCleanExit();
}

// The card held open while the weather it shows changes, its services served by
// a loopback server: each change reaches the screen while the island stays open.
// The card's weather column: 14 in from the card, which is 20 in from the
// island's left and 46 down; its first row (symbol, condition, temperature) is
// 30 high, then 6 apart the city row (16 high) and the detail lines.
class CalendarWeatherProcess : public CalendarCardProcess {
protected:
    // When the forecast was sent (set on the server's thread).
    std::atomic<bool> forecastSent{false};
    QElapsedTimer forecastSentAt;
    LoopbackHttpServer server;

    static constexpr int columnWidth = 148;
    static constexpr int firstRowY = 60;
    static constexpr int cityRowY = 96;
    static constexpr int detailY = 118;

    [[nodiscard]] QImage column() const
    {
        const std::optional<QRect> at = island();
        if (!at)
            return {};
        return screenArea(QRect(at->x() + 20 + 14, firstRowY, columnWidth, 100));
    }
    // Pixels of `area` (in the column's coordinates, y from the screen's top) that `is` picks.
    static int count(const QImage &shot, QRect area, const std::function<bool(QColor)> &is)
    {
        area.translate(0, -firstRowY);
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), shot.height() - 1); ++y)
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), shot.width() - 1); ++x)
                n += is(shot.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    // The large temperature in orange: a forecast is shown (without one it is grey).
    static bool temperatureInOrange(const QImage &shot)
    {
        return count(shot, QRect(70, firstRowY, columnWidth - 70, 30), [](QColor c) {
                   return c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 90;
               }) > 40;
    }
    // Which pixels of the large temperature are orange: the shape of the number shown.
    static std::vector<bool> temperatureShape(const QImage &shot)
    {
        std::vector<bool> shape;
        const QRect area(70, 0, columnWidth - 70, 30);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = x < shot.width() && y < shot.height() ? shot.pixelColor(x, y) : QColor();
                shape.push_back(c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 90);
            }
        return shape;
    }
    static int differing(const std::vector<bool> &a, const std::vector<bool> &b)
    {
        int n = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }
    // The city as a cyan button, and no white text of the field.
    static bool cityButtonShown(const QImage &shot)
    {
        const QRect row(0, cityRowY, 90, 16);
        const int cyan = count(shot, row, [](QColor c) { return c.blue() > 170 && c.blue() - c.red() > 70; });
        const int white = count(shot, row, [](QColor c) {
            return c.red() > 190 && c.green() > 190 && c.blue() > 190 && std::abs(c.red() - c.blue()) < 25;
        });
        return cyan > 20 && white == 0;
    }
    // How wide the first detail line's text is: "正在获取天气…" is about 70, the
    // reason there is no weather 120 or more.
    static int detailTextWidth(const QImage &shot)
    {
        int left = columnWidth;
        int right = -1;
        for (int x = 0; x < columnWidth; ++x)
            if (count(shot, QRect(x, detailY, 1, 13), [](QColor c) { return qGray(c.rgb()) > 90; }) > 0) {
                left = std::min(left, x);
                right = x;
            }
        return right < left ? 0 : right - left + 1;
    }
    // Whether the screen shows `state` within `ms` of now: the last look taken is
    // one that began within that time.
    bool shownWithin(const std::function<bool(const QImage &)> &state, std::string &seen, int ms = 1000)
    {
        QElapsedTimer since;
        since.start();
        for (;;) {
            const qint64 began = since.elapsed();
            if (began > ms)
                return false;
            const QImage shot = column();
            if (!shot.isNull() && state(shot))
                return true;
            seen = "detail text " + std::to_string(detailTextWidth(shot)) + " wide, city button " +
                   (cityButtonShown(shot) ? "shown" : "not shown") + ", temperature " +
                   (temperatureInOrange(shot) ? "orange" : "not orange");
        }
    }
    void commitCity(const QString &city)
    {
        const std::optional<QRect> at = island();
        ASSERT_TRUE(at);
        ASSERT_NO_FATAL_FAILURE(clickIntoField(at->x() + 20 + 14 + 20, cityRowY + 8));
        ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), city}), 0);
        ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    }
    [[nodiscard]] int requestsFor(const QString &path) const { return int(server.requestedPaths().count(path)); }
    // Starts the program with its weather services at the loopback server and
    // opens the island, the pointer resting inside it, off the tabs.
    void launchWithTheIslandOpen()
    {
        extraEnvironment = {QStringLiteral("CORVANE_WEATHER_URL=") + server.baseUrl().toString()};
        launch("0");
        ASSERT_TRUE(spinUntil([&] { return trayIcon() && collapsed(); }, kProgramStartMs)) << describeWindows();
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(waitFor([&] { return expanded(); }, 15000)) << describeWindows();
        ASSERT_EQ(movePointer(756, 40), 0);
    }
};

TEST_F(CalendarWeatherProcess, WeatherAndCityChangesShowWhileTheIslandStaysOpen)
{
    // The place by IP address is unknown at once; the typed city's look-up never answers.
    server.route(QStringLiteral("/json/"), LoopbackHttpServer::Response{404, "{}"});
    server.route(QStringLiteral("/"), LoopbackHttpServer::Response{404, "{}"});
    server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, {}, "application/json", true});
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    ASSERT_NO_FATAL_FAILURE(launchWithTheIslandOpen());
    ASSERT_TRUE(waitFor([&] { return brightPixelsOverTheDays() > 100; }, 10000)) << "the card is not drawn";
    ASSERT_TRUE(waitFor([&] { return requestsFor(QStringLiteral("/")) == 1; }, 15000)) << "no place asked for";
    std::string seen;
    // The reason (two lines' worth) is on screen once the first cycle has ended.
    ASSERT_TRUE(shownWithin([](const QImage &shot) { return detailTextWidth(shot) > 100; }, seen, 10000)) << seen;

    // A typed city: the field goes and the button shows it, and the card says it
    // is fetching, while the island stays open.
    ASSERT_NO_FATAL_FAILURE(commitCity(QStringLiteral("Hangzhou")));
    // The program has taken the city once it asks where it is (the button shows
    // before the click too, so the screen cannot tell a busy program's queued keys).
    ASSERT_TRUE(waitFor([&] { return requestsFor(QStringLiteral("/v1/search")) == 1; }, 15000))
        << "the city was not taken";
    EXPECT_TRUE(shownWithin([](const QImage &shot) { return cityButtonShown(shot); }, seen)) << seen;
    EXPECT_TRUE(shownWithin(
        [](const QImage &shot) {
            const int w = detailTextWidth(shot);
            return w > 40 && w < 100;
        },
        seen))
        << seen;
    // The preferences are written off the GUI thread, after the change.
    const auto storedCity = [&] {
        return PreferencesDomain(home.path() + QStringLiteral("/corvane"))
            .storedObject(QStringLiteral("tulnar.weather.city"))
            .toString();
    };
    EXPECT_TRUE(waitFor([&] { return storedCity() == QStringLiteral("Hangzhou"); }, 15000))
        << "stored: " << storedCity().toStdString();

    // The look-up never answers: the fetch gives up (its connection closes) and
    // the card says why.
    ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 40000)) << "the fetch never gave up";
    EXPECT_TRUE(shownWithin([](const QImage &shot) { return detailTextWidth(shot) > 100; }, seen)) << seen;

    // Another city, found and forecast: the forecast shows as it arrives.
    server.route(QStringLiteral("/v1/search"),
                 LoopbackHttpServer::Response{
                     200, R"({"results":[{"name":"北京市","latitude":39.9075,"longitude":116.39723}]})"});
    server.route(QStringLiteral("/v1/forecast"), [&](const LoopbackHttpServer::Request &) {
        forecastSentAt.start();
        forecastSent = true;
        return LoopbackHttpServer::Response{
            200, R"({"current":{"temperature_2m":21.5,"relative_humidity_2m":65,"apparent_temperature":20,
              "weather_code":61,"wind_speed_10m":12},"daily":{"time":["2026-07-20","2026-07-21"],
              "weather_code":[61,3],"temperature_2m_max":[25.5,27.2],"temperature_2m_min":[18.4,17]}})"};
    });
    ASSERT_NO_FATAL_FAILURE(commitCity(QStringLiteral("Beijing")));
    ASSERT_TRUE(waitFor([&] { return forecastSent.load(); }, 10000)) << "no forecast asked for";
    EXPECT_TRUE(shownWithin([](const QImage &shot) { return temperatureInOrange(shot); }, seen,
                            1000 - int(forecastSentAt.elapsed())))
        << seen;
    EXPECT_TRUE(expanded()) << "the island stayed open throughout";
    terminateAndExpectCleanExit();
}

// The program's own refresh brings a new forecast while the card stays open
// over moving rain, where the card's texts come to the screen as a picture of
// them: the new temperature is on screen within a second of being served.
TEST_F(CalendarWeatherProcess, ARefreshedForecastOverMovingRainShowsWithinASecond)
{
    std::atomic<int> temperature{14};
    QElapsedTimer since;
    since.start();
    std::atomic<qint64> changedSentAt{-1}; // since `since`, once the new temperature was served
    server.route(QStringLiteral("/v1/search"),
                 LoopbackHttpServer::Response{
                     200, R"({"results":[{"name":"北京市","latitude":39.9075,"longitude":116.39723}]})"});
    server.route(QStringLiteral("/v1/forecast"), [&](const LoopbackHttpServer::Request &) {
        const int t = temperature.load();
        if (t != 14 && changedSentAt.load() < 0)
            changedSentAt = since.elapsed();
        return LoopbackHttpServer::Response{
            200, QStringLiteral(R"({"current":{"temperature_2m":%1,"relative_humidity_2m":80,"apparent_temperature":%1,
              "weather_code":63,"wind_speed_10m":9},"daily":{"time":["2026-07-20","2026-07-21"],
              "weather_code":[63,61],"temperature_2m_max":[29,26],"temperature_2m_min":[12,17]}})")
                     .arg(t)
                     .toUtf8()};
    });
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        prefs.set(QStringLiteral("tulnar.weather.city"), QStringLiteral("Beijing"));
        prefs.set(QStringLiteral("tulnar.weatherCheckMinutes"), qint64(1));
        ASSERT_TRUE(prefs.flush());
    }
    ASSERT_NO_FATAL_FAILURE(launchWithTheIslandOpen());
    ASSERT_TRUE(waitFor([&] { return requestsFor(QStringLiteral("/v1/forecast")) >= 1; }, 20000))
        << "no forecast asked for";
    // The first forecast's temperature, as the screen shows it once it holds
    // from one look to the next.
    std::vector<bool> before;
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage first = column();
            const QImage second = column();
            if (!temperatureInOrange(first) || !temperatureInOrange(second) ||
                differing(temperatureShape(first), temperatureShape(second)) > 8)
                return false;
            before = temperatureShape(second);
            return true;
        },
        20000))
        << "no temperature shown";

    // The next refresh (a minute after the last) serves 27°.
    temperature = 27;
    ASSERT_TRUE(waitFor([&] { return changedSentAt.load() >= 0; }, 90000)) << "no refresh: " << describeWindows();
    const int lit = int(std::count(before.begin(), before.end(), true));
    std::string seen;
    EXPECT_TRUE(shownWithin(
        [&](const QImage &shot) {
            return temperatureInOrange(shot) && differing(temperatureShape(shot), before) > lit / 3;
        },
        seen, 1000 - int(since.elapsed() - changedSentAt.load())))
        << seen << ", " << differing(temperatureShape(column()), before) << " of " << lit
        << " pixels of the old temperature changed";
    EXPECT_TRUE(expanded()) << "the island stayed open throughout";
    terminateAndExpectCleanExit();
}

// The collapsed island's music bar while a track plays: its title and lyric
// line lie over the moving wave strip, where they come to the screen as a
// picture of them. Lyric lines that alternate between one character and ten,
// and a title that grows from one character to ten, tell from the bar's white
// pixels which of each it shows.
class MusicBarProcess : public CorvaneWithTray {
protected:
    static constexpr int kLineSeconds = 3;

    // The music card alone, opened by a click, without the guide; with the wave
    // strip behind the bar while music plays, or without it.
    void seedMusicAlone(bool waveStrip = true)
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        prefs.set(QStringLiteral("tulnar.expandMode"), QStringLiteral("click"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("musicStream")});
        prefs.set(QStringLiteral("tulnar.islandMusicVisualizer"), waveStrip);
        ASSERT_TRUE(prefs.flush());
    }

    // The white pixels (text; the strip's bars are tinted) in the title's and the
    // lyric line's parts of the bar.
    struct BarTexts {
        int title = 0;
        int line = 0;
    };
    [[nodiscard]] BarTexts barTexts() const
    {
        const std::optional<QRect> at = island();
        if (!at)
            return {};
        const QImage shot = screenArea(*at);
        const auto white = [&](int left, int right) {
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = std::max(left, 0); x < std::min(right, shot.width()); ++x)
                    n += isText(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // The art, then the title (at most 180 wide); the lyric line (at most 140)
        // ends before the activity symbol at the right.
        return {white(30, 220), white(shot.width() - 165, shot.width() - 28)};
    }
    // The bar's texts are white (the strip's bars are tinted).
    [[nodiscard]] static bool isText(const QColor &c)
    {
        const int lo = std::min({c.red(), c.green(), c.blue()});
        return lo > 150 && std::max({c.red(), c.green(), c.blue()}) - lo < 40;
    }
    [[nodiscard]] static std::string describe(const BarTexts &t)
    {
        return "title " + std::to_string(t.title) + ", line " + std::to_string(t.line) + " white pixels";
    }
    // Looks at the bar until `state` holds or `deadline` (of `since`) passes; the
    // last look taken is one that began before it.
    bool shownBy(const QElapsedTimer &since, qint64 deadline, const std::function<bool(const BarTexts &)> &state,
                 std::string &seen) const
    {
        while (since.elapsed() <= deadline) {
            const BarTexts texts = barTexts();
            seen = describe(texts);
            if (state(texts))
                return true;
        }
        return false;
    }
};

TEST_F(MusicBarProcess, TitleAndLyricLinesOverTheMovingStripShowAsTheyChange)
{
    ASSERT_NO_FATAL_FAILURE(seedMusicAlone());
    QString lyrics;
    for (int i = 0; i < 60; ++i)
        lyrics += QStringLiteral("[%1:%2.00]%3\n")
                      .arg(i * kLineSeconds / 60, 2, 10, QLatin1Char('0'))
                      .arg(i * kLineSeconds % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 2 == 0 ? QStringLiteral("啊") : QStringLiteral("一二三四五六七八九十"));
    FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(vlc.isReady());
    ASSERT_TRUE(vlc.setSungTrack(QStringLiteral("歌"), 200'000'000, lyrics));
    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Playing")));
    launch("0");
    ASSERT_TRUE(spinUntil([&] { return trayIcon().has_value(); }, 20000)) << describeWindows();
    ASSERT_EQ(movePointer(756, 700), 0);
    // The bar is up, wider than the plain pill, with its short title and a line.
    std::string seen;
    ASSERT_TRUE(waitFor(
        [&] {
            const BarTexts t = barTexts();
            seen = describe(t);
            return island() && island()->width() >= 420 && t.title > 10 && t.line > 10;
        },
        30000))
        << seen << "; " << describeWindows();

    // The lines from the start, each due every kLineSeconds: line i is long when i is odd.
    ASSERT_TRUE(vlc.setPosition(0));
    ASSERT_TRUE(vlc.setRunning(true));
    QElapsedTimer playing;
    playing.start();
    // What one line shows: the long one has several times the short one's pixels.
    const auto isLong = [](const BarTexts &t) { return t.line > 100; };
    const auto isShort = [](const BarTexts &t) { return t.line > 10 && t.line < 70; };
    for (int i = 2; i <= 5; ++i) {
        SCOPED_TRACE(i);
        // From when line i is due (the one before it shows the other length);
        // the store looks at the lines four times a second.
        const qint64 due = qint64(i) * kLineSeconds * 1000;
        spinUntil([&] { return playing.elapsed() >= due; }, int(due + 1000));
        EXPECT_TRUE(shownBy(playing, due + 250 + 1000, i % 2 ? isLong : isShort, seen)) << seen;
    }

    // The next tracks, their titles ten characters long and one by turns, each
    // with a cover of its own, which the player announces as it changes. The
    // announcement reaches the store through the now-playing helper, which on a
    // loaded machine takes up to half a second: a second more for the screen.
    for (int track = 1; track <= 4; ++track) {
        SCOPED_TRACE(track);
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv(track * 70, 200, 200));
        const QString coverPath = home.filePath(QStringLiteral("cover%1.png").arg(track));
        ASSERT_TRUE(cover.save(coverPath));
        const bool longTitle = track % 2 == 1;
        QElapsedTimer changed;
        ASSERT_TRUE(vlc.setTrack(longTitle ? QStringLiteral("一二三四五六七八九十") : QStringLiteral("歌"),
                                 QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000,
                                 QUrl::fromLocalFile(coverPath).toString()));
        changed.start();
        EXPECT_TRUE(shownBy(
            changed, 1500, [&](const BarTexts &t) { return longTitle ? t.title > 200 : t.title > 10 && t.title < 150; },
            seen))
            << seen;
        spinUntil([] { return false; }, 1500);
    }
    EXPECT_GE(island()->width(), 420) << "the bar stayed up throughout";
    terminateAndExpectCleanExit();
}

// The program as the README's first command builds it (`--target corvane`): it
// finds the now-playing helper beside it in the build and runs it, and the music
// card's play/pause reaches an MPRIS player through that helper, both ways.
TEST_F(MusicBarProcess, TheCardsPlayPauseReachesAPlayerThroughTheHelperFoundInTheBuild)
{
    ASSERT_NO_FATAL_FAILURE(seedMusicAlone(false));
    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(player.isReady());
    ASSERT_TRUE(player.setTrack(QStringLiteral("歌"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    ASSERT_TRUE(player.setStatus(QStringLiteral("Playing")));
    launch("1");
    const QString helper = QFileInfo(QStringLiteral(CORVANE_BRIDGE_HELPER)).canonicalFilePath();
    ASSERT_FALSE(helper.isEmpty()) << CORVANE_BRIDGE_HELPER << " is not built";
    EXPECT_TRUE(spinUntil([&] { return runsChild(helper); }, 30000)) << "no child runs " << helper.toStdString();
    // The music bar is up: the program sees the player. A click opens the island on the card.
    ASSERT_TRUE(waitFor([&] { return island() && island()->width() >= 420 && island()->height() < 256; }, 30000))
        << describeWindows();
    ASSERT_EQ(clickAt(756, 18), 0);
    ASSERT_NO_FATAL_FAILURE(waitForTheCardsInPlace());
    ASSERT_EQ(movePointer(756, 240), 0);

    // The card stands 20 px in from the island's left edge (546); the button
    // is the middle one of the three under the title.
    const QPoint playPause(546 + 20 + 143, 113);
    for (const QString &next : {QStringLiteral("Paused"), QStringLiteral("Playing")}) {
        SCOPED_TRACE(next.toStdString());
        ASSERT_EQ(clickAt(playPause.x(), playPause.y()), 0);
        EXPECT_TRUE(spinUntil([&] { return player.playerctl({QStringLiteral("status")}) == next; }, 10000))
            << "the player is " << player.playerctl({QStringLiteral("status")}).toStdString();
    }
    terminateAndExpectCleanExit();
}

// A lyric source, as the program reaches it at the address its variable names:
// the answers it gives (recorded fixtures, by path) and a track it has lines
// for, played from where one of its lines is current.
struct LyricSource {
    const char *name;
    const char *variable;
    std::vector<std::pair<const char *, const char *>> answers; // path, fixture below tests/data
    const char *linesPath;                                      // the answer that carries the lines
    const char *title;
    const char *artist;
    const char *album;
    qint64 lengthMicros;
    qint64 positionMicros;
};

void PrintTo(const LyricSource &source, std::ostream *out)
{
    *out << source.name;
}

// Each source served by a loopback server at the address of its variable, the
// other sources at one that knows nothing: the lyric line the bar shows can
// only be that source's. Its answer with the lines is held back until the bar
// has been seen without them.
class LyricSourceProcess : public MusicBarProcess, public ::testing::WithParamInterface<LyricSource> {
protected:
    // How wide the trailing text of the bar is (the lyric line, or the artist
    // while there is none): it ends before the activity symbol at the right.
    [[nodiscard]] int trailingTextWidth() const
    {
        const std::optional<QRect> at = island();
        if (!at)
            return -1;
        const QImage shot = screenArea(*at);
        const int left = shot.width() - 165;
        const int right = shot.width() - 28;
        for (int x = std::max(left, 0); x < right; ++x) {
            int white = 0;
            for (int y = 0; y < shot.height(); ++y)
                white += isText(shot.pixelColor(x, y)) ? 1 : 0;
            if (white >= 2)
                return right - x;
        }
        return 0;
    }
};

TEST_P(LyricSourceProcess, ItsLyricLineShowsInTheBar)
{
    const LyricSource &source = GetParam();
    // Without the strip the bar's texts stand on black, and read the same in every look.
    ASSERT_NO_FATAL_FAILURE(seedMusicAlone(false));
    LoopbackHttpServer server;
    LoopbackHttpServer nothing;
    QSemaphore linesMayGo;
    for (const auto &[path, fixture] : source.answers) {
        const QString file = QLatin1String(fixture);
        if (qstrcmp(path, source.linesPath) == 0)
            server.route(QLatin1String(path), [&linesMayGo, file](const LoopbackHttpServer::Request &) {
                // Well within the client's wait for one answer, should the test end first.
                linesMayGo.tryAcquire(1, 8000);
                return LoopbackHttpServer::json(file);
            });
        else
            server.route(QLatin1String(path), LoopbackHttpServer::json(file));
    }
    for (const char *variable : {"CORVANE_LRCLIB_URL", "CORVANE_NETEASE_URL", "CORVANE_QQMUSIC_URL"})
        extraEnvironment.append(QLatin1String(variable) + QLatin1Char('=') +
                                (qstrcmp(variable, source.variable) == 0 ? server : nothing).baseUrl().toString());

    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(player.isReady());
    ASSERT_TRUE(player.setTrack(QLatin1String(source.title), QLatin1String(source.artist), QLatin1String(source.album),
                                source.lengthMicros));
    ASSERT_TRUE(player.setPosition(source.positionMicros));
    ASSERT_TRUE(player.setStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(player.setRunning(true));
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return trayIcon().has_value(); }, 20000)) << describeWindows();
    ASSERT_EQ(movePointer(756, 700), 0);

    // The source is asked for the lines; while they are held back the bar shows
    // the track with the artist at its end.
    ASSERT_TRUE(waitFor([&] { return server.requestedPaths().contains(QLatin1String(source.linesPath)); }, 30000))
        << "asked: " << server.requestedPaths().join(u' ').toStdString() << "; " << describeWindows();
    const QRect islandBand(0, 0, sessionOptions.screen.width(), 50);
    const auto barUp = [&] { return island() && island()->width() >= 420 && barTexts().title > 10; };
    ASSERT_TRUE(waitForRest(islandBand, barUp, 5000)) << describe(barTexts()) << "; " << describeWindows();
    const int withoutLine = trailingTextWidth();
    ASSERT_GT(withoutLine, 10) << "the artist at the bar's end";

    // Once they come, the line takes the artist's place.
    linesMayGo.release();
    int withLine = -1;
    EXPECT_TRUE(waitForRest(islandBand,
                            [&] {
                                withLine = trailingTextWidth();
                                return barUp() && withLine > 10 && std::abs(withLine - withoutLine) >= 6;
                            }))
        << "trailing text " << withoutLine << " wide without the line, " << withLine << " after; " << describeWindows();
    terminateAndExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LyricSourceProcess,
    ::testing::Values(LyricSource{"lrclib",
                                  "CORVANE_LRCLIB_URL",
                                  {{"/api/get", "lyrics/lrclib/get_synced.json"}},
                                  "/api/get",
                                  "Song Name",
                                  "The Band",
                                  "Live",
                                  215'000'000,
                                  11'000'000},
                      LyricSource{"netease",
                                  "CORVANE_NETEASE_URL",
                                  {{"/api/cloudsearch/pc", "lyrics/netease/search.json"},
                                   {"/api/song/lyric/v1", "lyrics/netease/lyric_yrc.json"}},
                                  "/api/song/lyric/v1",
                                  "Song Name",
                                  "The Band",
                                  "Live",
                                  215'400'000,
                                  2'000'000},
                      LyricSource{"qqmusic",
                                  "CORVANE_QQMUSIC_URL",
                                  {{"/soso/fcgi-bin/client_search_cp", "lyrics/qqmusic/search.json"},
                                   {"/lyric/fcgi-bin/fcg_query_lyric_new.fcg", "lyrics/qqmusic/lyric.json"}},
                                  "/lyric/fcgi-bin/fcg_query_lyric_new.fcg",
                                  "Song Name",
                                  "Singer B",
                                  "Greatest Hits 2001",
                                  215'000'000,
                                  2'000'000}),
    [](const ::testing::TestParamInfo<LyricSource> &info) { return std::string(info.param.name); });

// The quick note card alone in the island: 420 wide, the card 20 in from the
// left, its editor below the title and its toolbar along the bottom.
class QuickNoteProcess : public CorvaneProcess {
protected:
    static constexpr int cardLeft = 546 + 20;
    static constexpr int toolbarY = 256 - 16 - 10 - 9;

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed";
        CorvaneProcess::SetUp();
    }

    void seed()
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("quickNote")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }

    // A click into the note's editor, which takes the keyboard for the panel.
    void clickIntoNote() { clickIntoField(cardLeft + 120, 110); }

    // With `other` the active window, hover opens the island, a click into the
    // note takes the keyboard and `text` typed lands in the saved note; Escape then
    // collapses the island and the panel lets go of the keyboard.
    void typeIntoNoteBeside(quint32 other, const QString &text)
    {
        ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == other; }, 15000));
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(spinUntil([&] { return island() == QRect(546, 0, 420, 256); }, 15000));
        ASSERT_NO_FATAL_FAILURE(waitForTheCardsInPlace());
        const std::optional<quint32> panel = islandWindow();
        ASSERT_NO_FATAL_FAILURE(clickIntoNote()) << "the panel did not take the keyboard from " << other;
        ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}), 0);
        EXPECT_TRUE(spinUntil([&] { return stored("quickNoteText").toString().contains(text); }, 15000))
            << stored("quickNoteText").toString().toStdString();
        ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        EXPECT_TRUE(spinUntil([&] { return collapsed(); }, 15000));
        EXPECT_TRUE(spinUntil([&] { return ewmh->activeWindow() == other; }, 15000))
            << "the keyboard did not go back to " << other
            << (ewmh->activeWindow() == panel ? " (the panel kept it)" : "");
    }

    QByteArray clipboard(const char *type)
    {
        QByteArray out;
        session->run(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                      QStringLiteral("-t"), QLatin1String(type)},
                     &out);
        return out;
    }

    QVariant stored(const char *key) const
    {
        return PreferencesDomain(home.path() + QStringLiteral("/corvane"))
            .storedObject(QStringLiteral("tulnar.") + QLatin1String(key));
    }
};

// Type, make the last word bold, copy: the clipboard's RTF reads back to the
// typed text with our reader and with unrtf, and the bold word is bold.
TEST_F(QuickNoteProcess, CopiedRtfReadsBackWithOurReaderAndUnrtf)
{
    seed();
    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_NO_FATAL_FAILURE(clickIntoNote());
    ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("hello world")}),
              0);
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+Left")}), 0);
    ASSERT_EQ(clickAt(cardLeft + 18, toolbarY), 0);                     // B
    ASSERT_EQ(clickAt(cardLeft + 260 - 10 - 11 - 2 * 28, toolbarY), 0); // copy
    QByteArray rtf;
    ASSERT_TRUE(spinUntil([&] { return !(rtf = clipboard("text/rtf")).isEmpty(); }, 15000));
    const auto note = QuickNoteRichTextCodec::decode(rtf);
    ASSERT_TRUE(note) << rtf.constData();
    EXPECT_EQ(note->plainText(), QStringLiteral("hello world"));
    ASSERT_FALSE(note->runs.isEmpty());
    EXPECT_TRUE(note->runs.last().bold && note->runs.last().text == QStringLiteral("world")) << rtf.constData();
    EXPECT_EQ(clipboard("UTF8_STRING"), QByteArray("hello world"));

    if (!QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("note.rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file.fileName()});
        ASSERT_TRUE(unrtf.waitForFinished(10000));
        // Its text output starts with "###" comment lines and a rule of dashes.
        QStringList lines;
        for (const QString &line : QString::fromUtf8(unrtf.readAllStandardOutput()).split(u'\n'))
            if (!line.startsWith(QStringLiteral("###")) &&
                !QRegularExpression(QStringLiteral("^-+$")).match(line).hasMatch())
                lines.append(line);
        EXPECT_EQ(lines.join(u'\n').trimmed(), note->plainText());
    }
    terminateAndExpectCleanExit();
}

// SIGTERM 0.1 s after the last key, well inside the save delay: the note is on
// disk, and the next run shows it (its copy gives the same text).
TEST_F(QuickNoteProcess, NoteTypedJustBeforeSigtermSurvivesARestart)
{
    seed();
    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_NO_FATAL_FAILURE(clickIntoNote());
    ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("remember me")}),
              0);
    spinUntil([] { return false; }, 100);
    terminateAndExpectCleanExit();
    EXPECT_EQ(stored("quickNoteText"), QVariant(QStringLiteral("remember me")));

    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_EQ(clickAt(cardLeft + 260 - 10 - 11 - 2 * 28, toolbarY), 0); // copy
    EXPECT_TRUE(spinUntil([&] { return clipboard("UTF8_STRING") == QByteArray("remember me"); }, 15000));
    terminateAndExpectCleanExit();
}

// Another window holds the keyboard when the user clicks into the note: Corvane's
// own main window, or another program's (a terminal). Either has it back after.
TEST_F(QuickNoteProcess, ClickIntoTheNoteTakesTheKeyboardFromTheActiveWindow)
{
    seed();
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return collapsed() && mainWindowShown(); }, kProgramStartMs));
    typeIntoNoteBeside(*mainWindow(), QStringLiteral("over the main window"));

    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    const pid_t xterm =
        session->spawn(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x24+40+300")});
    std::optional<quint32> terminal;
    ASSERT_TRUE(spinUntil(
        [&] {
            terminal = ewmh->activeWindow();
            return terminal && terminal != mainWindow() && terminal != islandWindow();
        },
        kTerminalStartMs));
    typeIntoNoteBeside(*terminal, QStringLiteral("over a terminal"));
    session->stopChild(xterm);
    terminateAndExpectCleanExit();
}

// The search fields of the launchpad and files panels, each opened from its card,
// take the keyboard from the window the user was in and show what they type;
// Escape closes the island and hands the keyboard back to that window. When the
// user clicks another window while a field edits, that window keeps the keyboard.
TEST_F(CorvaneProcess, PanelSearchFieldsHandTheKeyboardBackToTheWindowBefore)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"),
                  QStringList{QStringLiteral("appLauncher"), QStringLiteral("fileStaging")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return collapsed() && mainWindowShown(); }, 45000));
    ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    // Two terminals: the one the user types in, and one below the panel to click.
    // A terminal that comes up without the keyboard (another window took it
    // meanwhile) gets it as a user gives it: with a click.
    const auto terminal = [&](const char *geometry) -> std::optional<quint32> {
        QSet<quint32> before;
        for (const WindowInfo &w : ewmh->clientWindows(false))
            before.insert(w.id);
        session->spawn(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QLatin1String(geometry)});
        std::optional<WindowInfo> shown;
        spinUntil(
            [&] {
                for (const WindowInfo &w : ewmh->clientWindows(true))
                    if (!before.contains(w.id) && w.pid != corvane && w.bounds)
                        shown = w;
                return shown.has_value();
            },
            kTerminalStartMs);
        if (!shown)
            return std::nullopt;
        if (!spinUntil([&] { return ewmh->activeWindow() == shown->id; }, 5000))
            clickAt(shown->bounds->center().x(), shown->bounds->center().y());
        return shown->id;
    };
    // Which window has the keyboard, for a failure's message.
    std::optional<quint32> other;
    std::optional<quint32> editor;
    const auto activeDescription = [&] {
        const std::optional<quint32> active = ewmh->activeWindow();
        return std::string(!active                    ? "no window is active"
                           : active == editor         ? "the terminal typed in is active"
                           : active == islandWindow() ? "the island is active"
                           : active == mainWindow()   ? "the main window is active"
                                                      : "another window is active");
    };
    other = terminal("60x12+900+600");
    ASSERT_TRUE(other) << "no terminal came up";
    editor = terminal("60x12+40+600");
    ASSERT_TRUE(editor && editor != other) << "no second terminal came up";
    // The program asks for its main window to be activated once it sees it
    // mapped; on a busy machine that request is served after the window was put
    // away, and brings it back over the first terminal, where the user clicks
    // later on: put it away again.
    const auto keepMainWindowAway = [&] {
        if (mainWindowOnScreen())
            putMainWindowAway();
    };
    ASSERT_NO_FATAL_FAILURE(keepMainWindowAway());
    if (!spinUntil([&] { return ewmh->activeWindow() == editor; }, 5000)) {
        ASSERT_EQ(clickAt(200, 700), 0);
    }
    ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == editor; }, 15000));

    // The home island is 420 wide: the launcher card's title sits at (606, 68),
    // the file-shelf card (a click anywhere on it) beside it. Each panel is
    // centred at its own size, its search field at the right of its header.
    const struct {
        const char *name;
        QPoint card;
        QRect panel;
        QRect field;
    } panels[] = {{"launchpad", {606, 68}, {266, 0, 980, 520}, {880, 48, 200, 26}},
                  {"files", {838, 120}, {296, 0, 920, 480}, {907, 48, 200, 26}}};
    for (const auto &p : panels) {
        SCOPED_TRACE(p.name);
        const auto openSearch = [&] {
            ASSERT_EQ(movePointer(756, 10), 0);
            ASSERT_TRUE(spinUntil([&] { return expanded(); }, 15000)) << describeIsland();
            // The cards are built between frames, on a busy machine for seconds.
            // Both are drawn once each shows the card fill beside its left edge:
            // lighter than the island's background in the margin or gap before
            // it (`background`, the same rows), at every row.
            const auto cardDrawnAt = [&](const QRect &area, int background) {
                const QImage shot = screenArea(area.united(QRect(background, area.top(), 1, area.height())));
                const int left = area.left() - std::min(area.left(), background);
                for (int y = 0; y < shot.height(); ++y) {
                    const int under = qGray(shot.pixel(background - std::min(area.left(), background), y));
                    for (int x = left; x < left + area.width(); ++x)
                        if (qGray(shot.pixel(x, y)) < under + 8)
                            return false;
                }
                return !shot.isNull();
            };
            ASSERT_TRUE(waitFor(
                [&] { return cardDrawnAt(QRect(568, 130, 6, 60), 556) && cardDrawnAt(QRect(756, 130, 6, 60), 746); },
                kProgramStartMs))
                << "the two cards are not drawn side by side: " << describeWindows();
            ASSERT_NO_FATAL_FAILURE(waitForTheCardsInPlace());
            // A click that lands before the card takes it is tried again; one
            // that opened another panel is a fault.
            const QRect home(546, 0, 420, 256);
            for (int attempt = 0; attempt < 5; ++attempt) {
                const std::optional<QRect> at = island();
                if (at == p.panel)
                    break;
                ASSERT_EQ(at, home) << "another panel opened: " << describeIsland();
                ASSERT_EQ(clickAt(p.card.x(), p.card.y()), 0);
                // Taken: the island leaves the home size and grows to the panel's.
                if (spinUntil([&] { return island() != home; }, 10000))
                    spinUntil([&] { return island() == p.panel; }, 15000);
            }
            ASSERT_EQ(island(), p.panel) << describeIsland();
            ASSERT_TRUE(waitForRest(p.panel, [&] { return island() == p.panel; })) << describeWindows();
            ASSERT_NO_FATAL_FAILURE(clickIntoField(p.field.center().x(), p.field.center().y()));
        };
        ASSERT_NO_FATAL_FAILURE(openSearch());
        // The typed text shows in white: the placeholder and the magnifier are dim.
        const int before = lightPixels(p.field);
        ASSERT_EQ(
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("xyzw")}),
            0);
        EXPECT_TRUE(spinUntil([&] { return lightPixels(p.field) > before + 20; }, 15000))
            << "the typed text did not reach the field: " << before << " light pixels, then " << lightPixels(p.field);
        ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        EXPECT_TRUE(spinUntil([&] { return ewmh->activeWindow() == editor; }, 10000))
            << "the keyboard went to " << ewmh->activeWindow().value_or(0) << ", not back to the editor";
        ASSERT_EQ(movePointer(756, 900), 0);
        ASSERT_TRUE(spinUntil([&] { return collapsed(); }, 15000)) << describeIsland();

        // The user's own choice wins: a click on another window while the field edits.
        ASSERT_NO_FATAL_FAILURE(openSearch());
        ASSERT_NO_FATAL_FAILURE(keepMainWindowAway());
        ASSERT_EQ(clickAt(1000, 680), 0);
        ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == other; }, 15000))
            << "the clicked terminal is not active: " << activeDescription() << "; " << describeWindows();
        EXPECT_FALSE(spinUntil([&] { return ewmh->activeWindow() != other; }, 1500))
            << "the keyboard was taken from the window the user clicked: " << activeDescription();
        ASSERT_EQ(movePointer(756, 900), 0);
        ASSERT_TRUE(spinUntil([&] { return collapsed(); }, 15000)) << describeIsland();
        // Back on the editor for the next panel.
        ASSERT_EQ(clickAt(200, 700), 0);
        ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == editor; }, 15000));
    }
    terminateAndExpectCleanExit();
}

// The todos card alone in the island (420 wide, the card 20 in from the left),
// with two open todos of today, driven by real clicks and typing.
class TodosProcess : public CorvaneProcess {
protected:
    static constexpr int cardLeft = 546 + 20;

    void seed(const QList<TodoItem> &todos)
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("todos")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        QJsonArray array;
        for (const TodoItem &t : todos)
            array.append(t.toJson());
        prefs.set(QStringLiteral("tulnar.todos"), QJsonDocument(array).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(prefs.flush());
    }

    QList<TodoItem> stored() const
    {
        const QByteArray json = PreferencesDomain(home.path() + QStringLiteral("/corvane"))
                                    .storedObject(QStringLiteral("tulnar.todos"))
                                    .toByteArray();
        QList<TodoItem> out;
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
            if (auto t = TodoItem::fromJson(v))
                out.append(*t);
        return out;
    }
    std::optional<TodoItem> storedTitled(const QString &title) const
    {
        for (const TodoItem &t : stored())
            if (t.title == title)
                return t;
        return std::nullopt;
    }
};

// Type a todo into the card's field and press Return; tick off the first
// listed todo with its box; hover the next one and press its delete button.
// Each change reaches the stored list.
TEST_F(TodosProcess, CardAddsCompletesAndDeletesWithRealClicks)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    TodoItem first;
    first.title = QStringLiteral("first");
    first.dayKey = today;
    TodoItem second = first;
    second.id = QUuid::createUuid();
    second.title = QStringLiteral("second");
    second.sortOrder = 1;
    seed({first, second});
    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());

    // Field: below the 24-high header, 10 in; rows below the section header.
    ASSERT_NO_FATAL_FAILURE(clickIntoField(cardLeft + 80, 46 + 10 + 24 + 6 + 12));
    ASSERT_EQ(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("third")}), 0);
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(spinUntil([&] { return storedTitled(QStringLiteral("third")).has_value(); }, 15000));

    const int firstRowY = 46 + 10 + 24 + 6 + 25 + 6 + 1 + 13 + 6 + 13;
    ASSERT_EQ(clickAt(cardLeft + 10 + 6 + 8, firstRowY), 0);
    EXPECT_TRUE(spinUntil([&] { return storedTitled(QStringLiteral("first")).value_or(TodoItem{}).isDone; }, 15000));

    // "second" has moved up into the first row; its buttons show under the pointer.
    ASSERT_EQ(movePointer(cardLeft + 60, firstRowY), 0);
    ASSERT_TRUE(waitForRest(QRect(cardLeft, firstRowY - 12, 176, 24), [&] {
        return island() == QRect(546, 0, 420, 256);
    })) << describeWindows();
    // The delete button: the last 20 points of the row, inside the card's padding.
    ASSERT_EQ(clickAt(cardLeft + 176 - 10 - 10, firstRowY), 0);
    EXPECT_TRUE(spinUntil([&] { return !storedTitled(QStringLiteral("second")).has_value(); }, 15000));
    EXPECT_TRUE(storedTitled(QStringLiteral("third")).has_value());
    terminateAndExpectCleanExit();
}

// SIGTERM while work is in flight ends the program cleanly: a weather fetch the
// loopback server never answers (the weather alerts build the forecast at
// start), a ticked todo on its way to its reminder in the calendar folder
// (written on the pool), and the island closing under motion.
TEST_F(TodosProcess, QuitsWhileAWeatherFetchAReminderWriteAndTheIslandsMotionRun)
{
    LoopbackHttpServer server;
    for (const char *path : {"/", "/json/", "/v1/search", "/v1/forecast"})
        server.route(QLatin1String(path), LoopbackHttpServer::Response{200, {}, "application/json", true});
    // The reminder list "待办", holding the todo's reminder among many done ones.
    const QString list = home.path() + QStringLiteral("/corvane/calendars/corvane");
    ASSERT_TRUE(QDir().mkpath(list));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(list + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto reminder = [](const QString &uid, const char *summary, const char *status) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Corvane//Tests//ZH\r\nBEGIN:VTODO\r\nUID:" + uid.toUtf8() +
               "\r\nSUMMARY:" + summary + "\r\nSTATUS:" + status + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    ASSERT_TRUE(write(QStringLiteral("displayname"), "待办\n"));
    for (int i = 0; i < 500; ++i) {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ASSERT_TRUE(write(uid + QStringLiteral(".ics"), reminder(uid, "done", "COMPLETED")));
    }
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(write(uid + QStringLiteral(".ics"), reminder(uid, "first", "NEEDS-ACTION")));
    TodoItem first;
    first.title = QStringLiteral("first");
    first.dayKey = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    first.reminderIdentifier = uid;
    seed({first});
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.weatherAlertsEnabled"), true);
        prefs.set(TodoSyncService::kReminderListKey, QStringLiteral("待办"));
        ASSERT_TRUE(prefs.flush());
    }
    extraEnvironment = {QStringLiteral("CORVANE_WEATHER_URL=") + server.baseUrl().toString()};
    launch("0");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_TRUE(waitFor([&] { return server.openConnections() > 0; }, 30000)) << "no weather fetch in flight";

    // Tick the todo off (its reminder is written on the pool), send the pointer
    // away (the island closes) and quit at once.
    const int firstRowY = 46 + 10 + 24 + 6 + 25 + 6 + 1 + 13 + 6 + 13;
    ASSERT_EQ(clickAt(cardLeft + 10 + 6 + 8, firstRowY), 0);
    ASSERT_EQ(movePointer(756, 700), 0);
    ASSERT_TRUE(server.openConnections() > 0);
    terminateAndExpectCleanExit();

    // The reminder is whole: as it was, or done.
    QFile file(list + u'/' + uid + QStringLiteral(".ics"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("END:VCALENDAR") &&
                (stored.contains("STATUS:NEEDS-ACTION") || stored.contains("STATUS:COMPLETED")))
        << stored.constData();
}

// The same island with one card, without the clipboard tool.
class AIPanelProcess : public QuickNoteProcess {
protected:
    // The AI panel at the top centre.
    const QRect panel{276, 0, 960, 500};

    void SetUp() override { CorvaneProcess::SetUp(); }

    // The AI card alone in the island opens the AI panel.
    void openAIPanel()
    {
        ASSERT_NO_FATAL_FAILURE(seedAICard());
        launch("1");
        ASSERT_NO_FATAL_FAILURE(openAIPanelFromItsCard());
    }
    void seedAICard()
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("aiChat")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    void openAIPanelFromItsCard()
    {
        ASSERT_NO_FATAL_FAILURE(openIsland());
        ASSERT_EQ(clickAt(cardLeft + 84, 140), 0); // anywhere on the AI card
        ASSERT_TRUE(spinUntil([&] { return island() == panel; }, 15000)) << describeWindows();
        ASSERT_TRUE(waitForRest(panel, [&] { return island() == panel; })) << describeWindows();
    }
};

// The AI card alone in the island opens the AI panel (960 by 500 at the top
// centre); while the composer has the text being typed the pointer may leave
// and the island stays open, and Return then sends what was typed.
TEST_F(AIPanelProcess, TypingInTheAIComposerKeepsTheIslandOpenWhenThePointerLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openAIPanel());

    // The composer's field: the chat column's bottom box, above its control row.
    ASSERT_NO_FATAL_FAILURE(clickIntoField(panel.x() + 560, 413));
    ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("hello island")}),
              0);
    ASSERT_EQ(movePointer(756, 900), 0);
    EXPECT_FALSE(spinUntil([&] { return island() != panel; }, 2500)) << "the island closed while typing";
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(spinUntil([&] { return stored("ai.sessions").toByteArray().contains("hello island"); }, 15000))
        << "what was typed reached the composer and was sent";
    EXPECT_EQ(island(), panel);
    terminateAndExpectCleanExit();
}

// The model menu opens above its button in the composer. In hover mode the
// island stays open while the pointer rests on the button and then on the menu,
// well past the leave delay, and closes once the pointer leaves it.
TEST_F(AIPanelProcess, TheModelMenuKeepsTheIslandOpenUntilThePointerLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openAIPanel());

    // Where the menu opens: the empty message list, dark until the menu's names show.
    const QRect menuArea(panel.x() + 230, 150, 220, 260);
    const int darkBefore = lightPixels(menuArea);
    // The model button: the composer's control row, left.
    ASSERT_EQ(clickAt(panel.x() + 295, 452), 0);
    ASSERT_TRUE(spinUntil([&] { return lightPixels(menuArea) > darkBefore + 500; }, 15000))
        << "the menu did not show: " << describeWindows();
    EXPECT_FALSE(spinUntil([&] { return island() != panel; }, 2000)) << "closed with the pointer on the button";
    ASSERT_EQ(movePointer(panel.x() + 330, 300), 0);
    EXPECT_FALSE(spinUntil([&] { return island() != panel; }, 2000)) << "closed with the pointer on the menu";
    ASSERT_EQ(movePointer(panel.x() + 360, 200), 0);
    EXPECT_FALSE(spinUntil([&] { return island() != panel; }, 2000)) << "closed as the pointer moved in the menu";

    ASSERT_EQ(movePointer(756, 900), 0);
    EXPECT_TRUE(waitFor([&] { return collapsed(); }, 15000)) << describeWindows();
    terminateAndExpectCleanExit();
}

// A terminal is active; the user clicks into the AI composer and types, picks a
// model from the menu by the pointer, then by the keys, and closes the menu with
// Escape, typing between each: every key lands in the composer, which has the
// keyboard back as each menu closes, and none in the terminal. A click on the
// terminal then gives it the keyboard.
TEST_F(AIPanelProcess, TheComposerKeepsTheKeyboardThroughTheModelMenu)
{
    ASSERT_NO_FATAL_FAILURE(seedAICard());
    launch("1");
    ASSERT_TRUE(waitFor([&] { return collapsed() && mainWindowShown(); }, kProgramStartMs)) << describeWindows();
    ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    // The terminal writes every key it gets to a file at once.
    const QString typedInTerminal = home.filePath(QStringLiteral("terminal-keys"));
    const pid_t xterm = session->spawn(QStringLiteral("xterm"),
                                       {QStringLiteral("-geometry"), QStringLiteral("80x12+40+600"),
                                        QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("stty raw -echo; exec cat > '%1'").arg(typedInTerminal)});
    std::optional<quint32> terminal;
    ASSERT_TRUE(spinUntil(
        [&] {
            terminal = ewmh->activeWindow();
            return terminal && terminal != mainWindow() && terminal != islandWindow() && QFile::exists(typedInTerminal);
        },
        kTerminalStartMs))
        << "the terminal did not come up active";
    ASSERT_NO_FATAL_FAILURE(openAIPanelFromItsCard());
    ASSERT_EQ(ewmh->activeWindow(), terminal);

    const auto type = [&](const char *text) {
        return xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QString::fromLatin1(text)});
    };
    const auto key = [&](const QStringList &keys) { return xdotool(QStringList{QStringLiteral("key")} + keys); };
    const auto model = [&] { return stored("ai.model").toString(); };
    // The menu opens over the empty message list, dark until its names show.
    const QRect menuArea(panel.x() + 230, 150, 220, 260);
    const int darkBefore = lightPixels(menuArea);
    const auto openModelMenu = [&] {
        ASSERT_EQ(clickAt(panel.x() + 295, 452), 0);
        ASSERT_TRUE(spinUntil([&] { return lightPixels(menuArea) > darkBefore + 500; }, 15000))
            << "the menu did not show: " << describeWindows();
    };

    // The composer's field: the chat column's bottom box, above its control row.
    ASSERT_NO_FATAL_FAILURE(clickIntoField(panel.x() + 560, 413));
    ASSERT_EQ(type("X1"), 0);
    // By the pointer: Gemini 2.5 Pro, the fifth model, the menu's entries 26 apart.
    ASSERT_NO_FATAL_FAILURE(openModelMenu());
    ASSERT_EQ(clickAt(panel.x() + 320, 274), 0);
    ASSERT_TRUE(spinUntil([&] { return model() == QStringLiteral("gemini.2.5-pro"); }, 15000)) << model().toStdString();
    ASSERT_EQ(type("Y2"), 0);
    // By the keys: the first model.
    ASSERT_NO_FATAL_FAILURE(openModelMenu());
    ASSERT_EQ(key({QStringLiteral("Down"), QStringLiteral("Return")}), 0);
    ASSERT_TRUE(spinUntil([&] { return model() == QStringLiteral("openai.gpt-4.1"); }, 15000)) << model().toStdString();
    ASSERT_EQ(type("Z3"), 0);
    // Escape closes the menu alone.
    ASSERT_NO_FATAL_FAILURE(openModelMenu());
    ASSERT_EQ(key({QStringLiteral("Escape")}), 0);
    ASSERT_TRUE(spinUntil([&] { return lightPixels(menuArea) <= darkBefore + 50; }, 15000)) << "the menu stayed open";
    ASSERT_EQ(type("W4"), 0);
    ASSERT_EQ(key({QStringLiteral("Return")}), 0);
    EXPECT_TRUE(spinUntil([&] { return stored("ai.sessions").toByteArray().contains("X1Y2Z3W4"); }, 15000))
        << "the composer did not have every key: " << stored("ai.sessions").toByteArray().right(400).constData();
    EXPECT_EQ(island(), panel);

    // The user goes to the terminal: it has the keyboard, and what it got is
    // what is typed there now, nothing before.
    ASSERT_EQ(clickAt(300, 700), 0);
    ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == terminal; }, 15000));
    ASSERT_EQ(type("q"), 0);
    const auto inTerminal = [&] {
        QFile file(typedInTerminal);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    EXPECT_TRUE(spinUntil([&] { return inTerminal().endsWith('q'); }, 15000)) << inTerminal().constData();
    EXPECT_EQ(inTerminal(), QByteArray("q")) << "keys meant for the composer reached the terminal";
    session->stopChild(xterm);
    terminateAndExpectCleanExit();
}

// A session deleted from its menu, with the pointer resting on its row, by
// Return and by a click: the row goes from under the pointer, which never left
// the island, so the island stays open until the pointer moves off it.
TEST_F(AIPanelProcess, DeletingTheSessionUnderTheRestingPointerKeepsTheIslandOpen)
{
    ASSERT_NO_FATAL_FAILURE(openAIPanel());
    const auto sessions = [&] { return QJsonDocument::fromJson(stored("ai.sessions").toByteArray()).array().size(); };
    // The session list's rows, 61 px apart from its top; its "+" makes one more.
    const QPoint row1(panel.x() + 108, 175);
    const QPoint deleteEntry = row1 + QPoint(60, 20); // the menu opens at the pointer
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Return" : "click");
        ASSERT_EQ(clickAt(panel.x() + 172, 68), 0);
        ASSERT_TRUE(spinUntil([&] { return sessions() >= 2; }, 15000));
        const qsizetype before = sessions();
        const QRect rowArea(row1.x() - 60, row1.y() - 20, 140, 40);
        ASSERT_TRUE(spinUntil([&] { return lightPixels(rowArea) > 50; }, 15000)) << "no second row";
        const QRect menuArea(deleteEntry.x() - 30, deleteEntry.y() - 10, 120, 20);
        const int darkBefore = lightPixels(menuArea);
        ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QString::number(row1.x()), QString::number(row1.y()),
                           QStringLiteral("click"), QStringLiteral("3")}),
                  0);
        ASSERT_TRUE(spinUntil([&] { return lightPixels(menuArea) != darkBefore; }, 15000)) << "the menu did not show";
        if (byKey) {
            const std::optional<quint32> island = islandWindow();
            ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == island; }, 5000))
                << "the island did not take the keyboard for its menu";
            ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}), 0);
        } else {
            ASSERT_EQ(clickAt(deleteEntry.x(), deleteEntry.y()), 0);
        }
        ASSERT_TRUE(spinUntil([&] { return sessions() == before - 1; }, 15000)) << "the session was not deleted";
        ASSERT_FALSE(spinUntil([&] { return island() != panel; }, 2500)) << "the island closed under the pointer";
    }
    ASSERT_EQ(movePointer(756, 900), 0);
    EXPECT_TRUE(waitFor([&] { return collapsed(); }, 15000)) << describeWindows();
    terminateAndExpectCleanExit();
}

// A stored chat whose answer holds a table and a code block, open in the AI
// panel. Both are painted on the pool, whose threads end when idle (after 30 s;
// here after 1 s) and take their fonts with them: hovering and pressing them
// after that must leave the program running.
TEST_F(AIPanelProcess, ATableAndCodeTakeThePointerAfterThePoolHasGoneIdle)
{
    {
        ChatMessage question;
        question.role = QStringLiteral("user");
        question.content = QStringLiteral("比较一下两种排序");
        ChatMessage answer;
        answer.role = QStringLiteral("assistant");
        answer.content = QStringLiteral("| 算法 | 平均 | 稳定 |\n|---|---|---|\n| 快速排序 | O(n log n) | 否 |\n"
                                        "| 归并排序 | O(n log n) | 是 |\n\n"
                                        "```python\ndef insertion_sort(a):\n    return sorted(a)  # 示例\n```\n");
        AIChatSession session;
        session.title = QStringLiteral("排序");
        session.messages = {question, answer};
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("aiChat")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        StoredArray::save(prefs, QStringLiteral("tulnar.ai.sessions"), QList<AIChatSession>{session});
        prefs.set(QStringLiteral("tulnar.ai.activeSession"), session.id.toString(QUuid::WithoutBraces));
        ASSERT_TRUE(prefs.flush());
    }
    extraEnvironment = {QStringLiteral("CORVANE_POOL_EXPIRY_MS=1000")};
    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_EQ(clickAt(cardLeft + 84, 140), 0);
    ASSERT_TRUE(spinUntil([&] { return island() == panel; }, 15000)) << describeWindows();
    // The chat column, right of the history list: the answer is in there.
    const QRect chat(panel.x() + 230, 50, 700, 330);
    // The answer on screen: its pictures were painted on the pool.
    ASSERT_TRUE(waitFor([&] { return lightPixels(chat) > 1000; }, 20'000))
        << lightPixels(chat) << " light pixels over the chat; " << describeWindows();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Rest inside the panel, clear of the chat, until every pool thread has
        // ended (the pictures were painted by then: the first round's wait
        // starts once the panel is open).
        ASSERT_EQ(movePointer(panel.x() + 100, panel.bottom() - 20), 0);
        ASSERT_TRUE(waitFor([&] { return backgroundWorkThreads() == 0; }, 60'000))
            << backgroundWorkThreads() << " pool threads left; " << describeWindows();
        ASSERT_TRUE(ended().empty()) << ended();
        // One sweep a row, in one xdotool call.
        for (int y = chat.top(); y < chat.bottom(); y += 12) {
            QStringList sweep;
            for (int x = chat.left(); x < chat.right(); x += 40)
                sweep << QStringLiteral("mousemove") << QString::number(x) << QString::number(y);
            xdotool(sweep);
        }
        EXPECT_TRUE(ended().empty()) << "after hovering: " << ended();
        if (round == 3) // a press puts the selectable text in the pictures' place
            for (int y = chat.top(); y < chat.bottom(); y += 24)
                clickAt(chat.left() + 200, y);
        ASSERT_TRUE(waitFor([&] { return island() == panel; }, 15000)) << describeWindows();
    }
    terminateAndExpectCleanExit();
}

// The photos card alone in the island over a Pictures folder of two pictures
// (the newer one on the stage), beside a window of our own that takes drops.
class PhotosProcess : public CorvaneProcess {
protected:
    // The stage's centre: the card (118 wide) is the island's first, 20 in.
    static constexpr int stageCentreX = 546 + 20 + 59;
    static constexpr int stageCentreY = 120;
    QString newest;

    void seed()
    {
        const QString pictures = home.path() + QStringLiteral("/图片");
        ASSERT_TRUE(QDir().mkpath(pictures));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 2; ++i) {
            const QString path = pictures + QStringLiteral("/照片%1.png").arg(i);
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(i == 0 ? QColor(180, 60, 60) : QColor(40, 140, 160));
            ASSERT_TRUE(image.save(path));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(now.addSecs(i * 60 - 600), QFileDevice::FileModificationTime));
            newest = path;
        }
        QFile dirs(home.path() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
        dirs.close();
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("photos")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }

    // Moves the pointer in small steps, as a hand does: a drag needs motion.
    void glide(QPoint from, QPoint to, int steps = 12)
    {
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            ASSERT_EQ(movePointer(at.x(), at.y()), 0);
            spinUntil([] { return false; }, 30);
        }
    }

    // The stage shows the newest photo (its flat colour at the stage's centre):
    // the card has read the pictures and the photo has come in.
    [[nodiscard]] bool stageShowsNewest() const
    {
        const QImage shot = screenArea(QRect(stageCentreX, stageCentreY, 1, 1));
        if (shot.isNull())
            return false;
        const QColor at = shot.pixelColor(0, 0);
        return std::abs(at.red() - 40) < 16 && std::abs(at.green() - 140) < 16 && std::abs(at.blue() - 160) < 16;
    }
};

// Dragging the stage photo out of the island onto another window drops the
// photo's file URL there; the island stays open while the drag runs outside it
// and collapses once it ends, and a drag let go over the bare desktop ends the
// same way. The program lives through both.
TEST_F(PhotosProcess, PhotoDraggedOutDropsItsFileOnAnotherWindow)
{
    seed();
    const QString record = home.path() + QStringLiteral("/drop-target.txt");
    const pid_t target =
        session->spawn(QStringLiteral(CORVANE_DROP_TARGET), {record}, {QStringLiteral("QT_QPA_PLATFORM=xcb")});
    QRect targetBounds;
    const auto readTarget = [&] {
        const auto shown = session->shownWindowsOf(target);
        if (!shown.isEmpty())
            targetBounds = shown.first().bounds;
        return !shown.isEmpty();
    };
    ASSERT_TRUE(spinUntil(readTarget, 15000));
    launch("1");
    ASSERT_NO_FATAL_FAILURE(openIsland());
    ASSERT_TRUE(readTarget()); // where the window manager has put it by now
    const QPoint photo(stageCentreX, stageCentreY);
    const QPoint outside = targetBounds.center();
    const QPoint desktop(1200, 700); // no window there takes drops
    const auto recorded = [&](const QString &kind) {
        QFile file(record);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
                if (line.section(u' ', 0, 0) == kind)
                    lines.append(line.section(u' ', 1));
        return lines;
    };

    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "dropped" : "given up");
        if (!expanded()) {
            ASSERT_EQ(movePointer(756, 10), 0);
            ASSERT_TRUE(waitFor([&] { return expanded(); }, 15000)) << describeWindows();
        }
        ASSERT_TRUE(spinUntil([&] { return stageShowsNewest(); }, 15000)) << "the photo never came on the stage";
        ASSERT_EQ(movePointer(photo.x(), photo.y()), 0);
        const qsizetype answered = recorded(QStringLiteral("over")).size();
        ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        glide(photo, photo + QPoint(-70, 0)); // past the card's left edge
        const QPoint end = drop ? outside : desktop;
        glide(photo + QPoint(-70, 0), end);
        if (drop) {
            // A drop let go before the source has read the target's answer is
            // given up, so wait for a second answer (see drop-target). The drag
            // starts late on a busy machine and may have seen one move over the
            // target; a source stays quiet within a few pixels, so nudge past that.
            const auto taken = [&] { return recorded(QStringLiteral("over")).size() >= answered + 2; };
            for (int nudge = 0; nudge < 20 && !spinUntil(taken, 500); ++nudge)
                ASSERT_EQ(movePointer(end.x() + (nudge % 2 ? 6 : -6), end.y()), 0);
            ASSERT_TRUE(taken()) << "the target window never took the drag";
        }
        spinUntil([] { return false; }, 1500); // well past the leave delay
        EXPECT_TRUE(expanded()) << "the island closed under the drag";
        ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        if (drop) {
            EXPECT_TRUE(spinUntil([&] { return recorded(QStringLiteral("drop")).size() == 1; }, 10000));
            EXPECT_EQ(recorded(QStringLiteral("drop")).value(0),
                      QString::fromUtf8(QUrl::fromLocalFile(newest).toEncoded()));
        }
        EXPECT_TRUE(waitFor([&] { return collapsed(); }, 10000))
            << "the drag's end let the island go; " << describeWindows();
        ASSERT_EQ(ended(), "");
    }
    EXPECT_EQ(recorded(QStringLiteral("drop")).size(), 1) << "the given-up drag dropped nothing";
    terminateAndExpectCleanExit();
}

// A desktop panel that starts after the program (late at login, or started again)
// is a dock, which the window manager stacks on the island's layer, the newest on
// top: the island rises over it each time, so the pointer at the pill reaches it.
TEST_F(CorvaneProcess, TheIslandRisesOverADockMappedAfterItAndMappedAgain)
{
    launch("1");
    ASSERT_TRUE(waitFor([&] { return island().has_value(); }, 45000)) << describeWindows();
    const quint32 panel = *islandWindow();
    ForeignWindow dock(session->display(), 4242, {0, 0, 1512, 24}, ForeignWindow::Kind::dock, 24);
    const auto listed = [&] {
        std::vector<quint32> stacking; // bottom to top
        for (const WindowInfo &w : ewmh->clientWindows(false))
            stacking.push_back(w.id);
        return stacking;
    };
    const auto islandOverDock = [&] {
        const std::vector<quint32> stacking = listed();
        const auto d = std::find(stacking.begin(), stacking.end(), dock.id());
        const auto i = std::find(stacking.begin(), stacking.end(), panel);
        return d != stacking.end() && i != stacking.end() && i > d;
    };
    for (const char *round : {"mapped after the program", "mapped again"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitFor(islandOverDock, 15000)) << describeWindows();
        ASSERT_EQ(movePointer(756, 10), 0);
        ASSERT_TRUE(waitFor([&] { return expanded(); }, 15000)) << describeWindows();
        ASSERT_EQ(movePointer(756, 700), 0);
        ASSERT_TRUE(waitFor([&] { return island() && island()->height() < 100; }, 15000)) << describeWindows();
        dock.unmap();
        ASSERT_TRUE(waitFor(
            [&] {
                const std::vector<quint32> stacking = listed();
                return std::find(stacking.begin(), stacking.end(), dock.id()) == stacking.end();
            },
            15000));
        dock.map();
    }
    terminateAndExpectCleanExit();
}

// The island rises over a dock at most three times in two seconds, so that a
// dock that restacks itself over whatever rises above it cannot take turns with
// it for good. A dock raised four times within two seconds is over the island
// for a moment, and the island on top again once the span is over.
TEST_F(CorvaneProcess, TheIslandIsOverADockAgainAfterFourRaisesInTwoSeconds)
{
    launch("1");
    ASSERT_TRUE(waitFor([&] { return collapsed() && mainWindowShown(); }, kProgramStartMs)) << describeWindows();
    ASSERT_NO_FATAL_FAILURE(putMainWindowAway());
    const quint32 panel = *islandWindow();
    ForeignWindow dock(session->display(), 4242, {0, 0, 1512, 24}, ForeignWindow::Kind::dock, 24);
    // The stacking, bottom to top, and the dock's width.
    std::vector<quint32> stacking;
    int dockWidth = 0;
    const auto look = [&] {
        stacking.clear();
        for (const WindowInfo &w : ewmh->clientWindows(false)) {
            stacking.push_back(w.id);
            if (w.id == dock.id() && w.bounds)
                dockWidth = w.bounds->width();
        }
    };
    const auto islandOverDock = [&] {
        look();
        const auto d = std::find(stacking.begin(), stacking.end(), dock.id());
        const auto i = std::find(stacking.begin(), stacking.end(), panel);
        return d != stacking.end() && i != stacking.end() && i > d;
    };
    ASSERT_TRUE(waitFor(islandOverDock, 15000)) << describeWindows();
    // Four raises within two seconds, each served before the next. The island
    // answers the first two at once; with the mapping, the third or the fourth
    // is one too many.
    for (int raise = 1; raise <= 4; ++raise) {
        SCOPED_TRACE(raise);
        const int width = 1512 - raise;
        dock.raise(width);
        ASSERT_TRUE(waitFor([&] { return (islandOverDock() || raise > 2) && dockWidth == width; }, 15000))
            << describeWindows();
    }
    // On top for good once it has stayed there longer than the span.
    QElapsedTimer onTop;
    EXPECT_TRUE(waitFor(
        [&] {
            if (!islandOverDock()) {
                onTop.invalidate();
                return false;
            }
            if (!onTop.isValid())
                onTop.start();
            return onTop.elapsed() >= 2500;
        },
        15000))
        << "the dock stays over the island: " << describeWindows();
    terminateAndExpectCleanExit();
}

// A close request of the window manager (its close key, wmctrl -c) is declined:
// the island stays up and answers the pointer.
TEST_F(CorvaneProcess, AWindowManagerCloseRequestLeavesTheIslandUp)
{
    launch("1");
    ASSERT_TRUE(waitFor([&] { return collapsed(); }, 45000)) << describeWindows();
    const quint32 panel = *islandWindow();
    ForeignWindow marker(session->display(), 4242, {100, 300, 200, 100});
    const auto markerBounds = [&]() -> std::optional<QRect> {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.id == marker.id())
                return w.bounds;
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return markerBounds().has_value(); }, 15000));
    const QRect before = *markerBounds();
    ASSERT_EQ(
        session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(panel)}),
        0);
    // The window manager serves requests in turn: once it has moved the marker,
    // it has sent the island its close request.
    ASSERT_EQ(session->run(QStringLiteral("wmctrl"),
                           {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(marker.id()),
                            QStringLiteral("-e"), QStringLiteral("0,400,500,-1,-1")}),
              0);
    ASSERT_TRUE(waitFor([&] { return markerBounds() && markerBounds()->topLeft() != before.topLeft(); }, 15000));
    // The program reads its events in turn too: the hover comes after the request.
    ASSERT_EQ(movePointer(756, 10), 0);
    EXPECT_TRUE(waitFor([&] { return expanded(); }, 15000)) << describeWindows();
    // Closed, it would come back only as a new window at a later placement.
    EXPECT_EQ(islandWindow(), panel) << "the island's window was closed";
    terminateAndExpectCleanExit();
}

// A second start hands over to the running process and ends; the first one stays.
TEST_F(CorvaneProcess, SecondStartEndsAndLeavesTheFirstRunning)
{
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return island().has_value(); }, 45000));
    const pid_t first = corvane;
    launch("1");
    const pid_t second = corvane;
    int status = 0;
    ASSERT_TRUE(spinUntil([&] { return waitpid(second, &status, WNOHANG) == second; }, 15000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
    corvane = first;
    terminateAndExpectCleanExit();
}

// Without a tray host the tray menu is out of reach, so the main window opens at
// start beside the island.
TEST_F(CorvaneProcess, WithoutATrayHostTheMainWindowOpensAtStart)
{
    launch("1");
    EXPECT_TRUE(spinUntil([&] { return collapsed() && mainWindowShown(); }, kProgramStartMs));
    terminateAndExpectCleanExit();
}

// On a 1280 x 720 screen, smaller than the main window's default size, the main
// window opens whole, frame and all, centred on the screen.
class CorvaneOnSmallScreen : public CorvaneProcess {
protected:
    CorvaneOnSmallScreen() { sessionOptions.screen = QSize(1280, 720); }
};

TEST_F(CorvaneOnSmallScreen, MainWindowOpensWholeAndCentred)
{
    launch("1");
    const QRect screen(0, 0, 1280, 720);
    std::optional<QRect> frame;
    const auto centred = [&] {
        const std::optional<quint32> main = mainWindow();
        frame = main ? framed(*main) : std::nullopt;
        return frame && screen.contains(*frame) && std::abs(frame->center().x() - screen.center().x()) <= 1 &&
               std::abs(frame->center().y() - screen.center().y()) <= 1;
    };
    EXPECT_TRUE(spinUntil(centred, 20000)) << (frame ? QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame->x())
                                                           .arg(frame->y())
                                                           .arg(frame->width())
                                                           .arg(frame->height())
                                                           .toStdString()
                                                     : std::string("no framed main window"));
    terminateAndExpectCleanExit();
}

// With the tray icon hidden and the island off nothing of Corvane shows, even
// beside a tray host; starting it again opens the main window.
TEST_F(CorvaneWithTray, SecondStartOpensTheMainWindowWhenNothingElseShows)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.hideMenuBarIcon"), true);
        prefs.set(QStringLiteral("tulnar.islandEnabled"), false);
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    const pid_t first = corvane;
    // Settled: the tray host is there, and still no icon, island or window.
    EXPECT_FALSE(spinUntil([&] { return trayIcon() || island() || mainWindowShown(); }, 3000));
    launch("1");
    const pid_t second = corvane;
    int status = 0;
    ASSERT_TRUE(spinUntil([&] { return waitpid(second, &status, WNOHANG) == second; }, 15000));
    corvane = first;
    EXPECT_TRUE(spinUntil([&] { return mainWindowShown(); }, 20000));
    EXPECT_FALSE(trayIcon());
    terminateAndExpectCleanExit();
}

// Corvane installed by its install rules into a temporary prefix and started
// from there, as the desktop's menu or the autostart entry would start it.
// What the README's first command builds (`--target corvane`) must hold every
// program and module that the program starts or loads from the build folder:
// a fresh clone has nothing else. Read from Ninja's build graph of this build.
TEST(CorvaneBuild, TheProgramsTargetBuildsWhatItStartsAndLoads)
{
    if (QLatin1String(CORVANE_GENERATOR) != QLatin1String("Ninja"))
        GTEST_SKIP() << "reads a Ninja build graph; this build is made by " << CORVANE_GENERATOR;
    QProcess ninja;
    ninja.start(QStringLiteral(CORVANE_MAKE_PROGRAM), {QStringLiteral("-C"), QStringLiteral(CORVANE_BINARY_DIR),
                                                       QStringLiteral("-t"), QStringLiteral("inputs"),
                                                       QStringLiteral("corvane")});
    ASSERT_TRUE(ninja.waitForFinished(60'000));
    ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAllStandardError().toStdString();
    QSet<QString> inputs;
    for (const QByteArray &line : ninja.readAllStandardOutput().split('\n'))
        inputs.insert(QDir::cleanPath(QDir(QStringLiteral(CORVANE_BINARY_DIR)).absoluteFilePath(QString::fromUtf8(line))));
    for (const QString &part : QStringLiteral(CORVANE_PROGRAM_PARTS).split(QLatin1Char('|')))
        EXPECT_TRUE(inputs.contains(QDir::cleanPath(part))) << part.toStdString() << " is not built with corvane";
    // The helper's driver script is put beside it when the build is configured.
    EXPECT_TRUE(QFileInfo(QStringLiteral(CORVANE_BRIDGE_HELPER)).dir().exists(QStringLiteral("run.pl")));
}

class InstalledCorvane : public CorvaneProcess {
protected:
    QString prefix;
    // The switch of "开机启动" on the general settings page, in the 1100 x 760 main window.
    static constexpr int kLaunchAtLoginX = 1039;
    static constexpr int kLaunchAtLoginY = 341;

    void SetUp() override
    {
        CorvaneProcess::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QDir(home.path()).mkdir(QStringLiteral("prefix"));
        // The path /proc/<pid>/exe gives for a program installed there.
        prefix = QFileInfo(home.filePath(QStringLiteral("prefix"))).canonicalFilePath();
        // The script that `cmake --install` runs for the install rules, run on its
        // own: it leaves no install manifest in the build folder.
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CORVANE_CMAKE_COMMAND),
                      {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-P"),
                       QStringLiteral(CORVANE_BINARY_DIR "/desktop/cmake_install.cmake")});
        ASSERT_TRUE(install.waitForFinished(120'000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        program = prefix + QStringLiteral("/bin/corvane");
        // Nothing of the run outside the temporary folder.
        extraEnvironment = {QStringLiteral("HOME=") + home.path(),
                            QStringLiteral("XDG_CACHE_HOME=") + home.filePath(QStringLiteral("cache"))};
    }

    [[nodiscard]] bool mapsFile(const QString &path) const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(corvane));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path.toLocal8Bit());
    }

    // A click at a point of the main window, where it is now.
    int clickInMainWindow(int x, int y)
    {
        QRect window;
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.pid == corvane && w.layer == 0)
                window = w.bounds.value_or(QRect());
        return xdotool({QStringLiteral("mousemove"), QString::number(window.x() + x), QString::number(window.y() + y),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
};

TEST_F(InstalledCorvane, ComesUpFromItsPrefixAndStartsAtLoginFromThere)
{
    // The menu's entry: valid, starting the installed program, with its icon in the hicolor theme.
    const QString entryPath = prefix + QStringLiteral("/share/applications/corvane.desktop");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entryPath});
    ASSERT_TRUE(validate.waitForFinished(30'000)) << "desktop-file-validate (package desktop-file-utils) did not run";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    QFile entryFile(entryPath);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"%1\"\n").arg(program))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=corvane\n"))) << entry.toStdString();
    EXPECT_EQ(QImage(prefix + QStringLiteral("/share/icons/hicolor/256x256/apps/corvane.png")).size(), QSize(256, 256));

    // The launcher's warm-up after the first frame loads the desktop-entries
    // module; a playing player makes the now-playing store start its helper.
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("appLauncher")});
        ASSERT_TRUE(prefs.flush());
    }
    FakeMprisPlayer player(QStringLiteral("installedtest"));
    ASSERT_TRUE(player.isReady());
    ASSERT_TRUE(player.setTrack(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Album"), 200'000'000));
    ASSERT_TRUE(player.setStatus(QStringLiteral("Playing")));

    launch("1");
    ASSERT_TRUE(waitFor([&] { return island() && mainWindowShown(); }, 45000)) << describeWindows();
    EXPECT_TRUE(
        spinUntil([&] { return mapsFile(prefix + QStringLiteral("/lib/corvane/corvane-desktop-entries.so")); }, 20000));
    EXPECT_TRUE(
        spinUntil([&] { return runsChild(prefix + QStringLiteral("/libexec/corvane/quorvel-bridge")); }, 20000));

    // "开机启动" on the general settings page writes the autostart entry, naming
    // the installed program. A click may come before the page is in: try again.
    const QString autostart = home.filePath(QStringLiteral("autostart/corvane.desktop"));
    for (int attempt = 0; attempt < 3 && !QFile::exists(autostart); ++attempt) {
        ASSERT_EQ(clickInMainWindow(39, 140 + 7 * 50 + 22), 0); // the sidebar's 设置
        spinUntil([] { return false; }, 1500);
        ASSERT_EQ(clickInMainWindow(kLaunchAtLoginX, kLaunchAtLoginY), 0);
        spinUntil([&] { return QFile::exists(autostart); }, 5000);
    }
    QFile autostartFile(autostart);
    ASSERT_TRUE(autostartFile.open(QIODevice::ReadOnly)) << "no autostart entry: " << describeWindows();
    EXPECT_TRUE(QString::fromUtf8(autostartFile.readAll()).contains(QStringLiteral("\nExec=\"%1\"\n").arg(program)));
    terminateAndExpectCleanExit();
}

// The todo page of the real main window, driven with the pointer and keys as
// a user would; what it did is read back from the preferences file.
class TodoPageProcess : public CorvaneProcess {
protected:
    QRect window;

    void open()
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
        launch("1");
        ASSERT_TRUE(spinUntil([&] { return mainWindowShown(); }, kProgramStartMs));
        window = placed();
        ASSERT_EQ(window.size(), QSize(1100, 760));
        showTodoPage();
        spinUntil([] { return false; }, 2000);
    }
    void showTodoPage() { ASSERT_EQ(clickAt(39, 140 + 2 * 50 + 22), 0); } // the sidebar's 待办事项

    // Where the main window is now: a window manager slow to place it maps it at
    // the origin first and moves it there after.
    [[nodiscard]] QRect placed() const
    {
        const std::optional<quint32> id = mainWindow();
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (id && w.id == *id)
                return w.bounds.value_or(QRect());
        return {};
    }

    // At a point of the main window, where it is now.
    int clickAt(int x, int y)
    {
        window = placed();
        return xdotool({QStringLiteral("mousemove"), QString::number(window.x() + x), QString::number(window.y() + y),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
    int type(const QString &text)
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    int key(const QString &name) { return xdotool({QStringLiteral("key"), name}); }

    [[nodiscard]] QList<TodoItem> todos() const
    {
        const QVariant raw =
            PreferencesDomain(home.path() + QStringLiteral("/corvane")).storedObject(QStringLiteral("tulnar.todos"));
        return StoredArray::decode<TodoItem>(raw.toByteArray(), TodoItem::fromJson).items;
    }
    [[nodiscard]] QByteArray stored() const
    {
        QFile file(home.path() + QStringLiteral("/corvane/preferences.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] std::optional<TodoItem> todo(const QString &title) const
    {
        for (const TodoItem &t : todos())
            if (t.title == title)
                return t;
        return std::nullopt;
    }
    // On a loaded machine the window or the page can still be coming in when the
    // first clicks land; choosing the page and typing into the emptied field
    // again is what a user would do.
    void quickAdd(const QString &title)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_EQ(clickAt(kQuickAddX, kQuickAddY), 0);
            ASSERT_EQ(key(QStringLiteral("ctrl+a")), 0);
            ASSERT_EQ(key(QStringLiteral("BackSpace")), 0);
            ASSERT_EQ(type(title), 0);
            ASSERT_EQ(key(QStringLiteral("Return")), 0);
            if (spinUntil([&] { return todo(title).has_value(); }, 6000))
                return;
            showTodoPage(); // in case the first click on the sidebar came too early as well
            spinUntil([] { return false; }, 1000);
        }
        FAIL() << title.toStdString() << " " << stored().constData();
    }

    // Page places at this window size: the quick-add field, and the rows of
    // today's list (open todos first, in the order they were added).
    static constexpr int kQuickAddX = 500;
    static constexpr int kQuickAddY = 158;
    static constexpr int kFirstRowY = 272;
    static constexpr int kRowPitch = 55;
    static constexpr int kCheckboxX = 78 + 221 + 24 + 14 + 9;
    static constexpr int kDetailTitleX = 1100 - 360 + 90;
    static constexpr int kDetailTitleY = 108;
    static constexpr int kSaveX = 1100 - 50;
    static constexpr int kSaveY = 719;
    static int rowY(int n) { return kFirstRowY + n * kRowPitch; }
};

TEST_F(TodoPageProcess, QuickAddCompleteSwipeAndTheDetailPanelEditOnlyTheTodoItShows)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("milk")));
    ASSERT_EQ(clickAt(kCheckboxX, rowY(0)), 0);
    ASSERT_TRUE(spinUntil([&] { return todo(QStringLiteral("milk")).value_or(TodoItem{}).isDone; }, 10000));

    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("outline")));
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("groceries")));
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("trash")));

    // Drag the third open row 150 px to the left: it slides out and is deleted.
    window = placed();
    const int y = window.y() + rowY(2);
    const int x = window.x() + 600;
    ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("mousedown"),
                       QStringLiteral("1")}),
              0);
    for (int dx = 10; dx <= 150; dx += 10)
        ASSERT_EQ(movePointer(x - dx, y), 0);
    ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(spinUntil([&] { return !todo(QStringLiteral("trash")); }, 10000));

    // Open the detail panel on the first todo, edit it, switch to the second,
    // edit that and save: only the second changes.
    ASSERT_EQ(clickAt(500, rowY(0)), 0);
    spinUntil([] { return false; }, 500);
    ASSERT_EQ(clickAt(kDetailTitleX, kDetailTitleY), 0);
    ASSERT_EQ(key(QStringLiteral("End")), 0);
    ASSERT_EQ(type(QStringLiteral(" draft")), 0);
    ASSERT_EQ(clickAt(450, rowY(1)), 0);
    spinUntil([] { return false; }, 500);
    ASSERT_EQ(clickAt(kDetailTitleX, kDetailTitleY), 0);
    ASSERT_EQ(key(QStringLiteral("End")), 0);
    ASSERT_EQ(type(QStringLiteral(" and fruit")), 0);
    ASSERT_EQ(clickAt(kSaveX, kSaveY), 0);
    ASSERT_TRUE(spinUntil([&] { return todo(QStringLiteral("groceries and fruit")).has_value(); }, 10000));
    EXPECT_TRUE(todo(QStringLiteral("outline")).has_value());
    EXPECT_EQ(todos().size(), 3);
    terminateAndExpectCleanExit();
}

} // namespace
