#include "Platform/Shortcuts/ShortcutTool.h"

#include "support/EventLoop.h"
#include "support/ExecutableScript.h"
#include "support/TempXdgDirs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace std::chrono_literals;

namespace {

class ShortcutToolTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_root.filePath(QStringLiteral("shortcuts/") + name); }
    QString marker() const { return m_root.filePath(QStringLiteral("ran")); }
    // A script that leaves a trace, so a refused run can be shown not to have happened.
    bool addTracingScript(const QString &at,
                          QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) const
    {
        return writeExecutableScript(at, "touch '" + marker().toUtf8() + "'", permissions);
    }

    QTemporaryDir m_root;
    ShortcutTool m_tool{m_root.filePath(QStringLiteral("shortcuts"))};
};

TEST_F(ShortcutToolTest, DefaultFolderIsUnderTheUsersDataHome)
{
    const QString dataHome = TempXdgDirs::instance().dataHome();
    EXPECT_EQ(ShortcutTool::defaultFolder(), dataHome + "/corvane/shortcuts");
}

TEST_F(ShortcutToolTest, ListsOnlyPrivateExecutableRegularFilesByName)
{
    // A missing folder is made, for the user alone, and lists nothing.
    EXPECT_EQ(m_tool.invoke({"list"}), (ProcessResult{0, "", ""}));
    EXPECT_EQ(QFileInfo(m_tool.folder()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_TRUE(writeExecutableScript(path("Night Mode"), "true"));
    ASSERT_TRUE(writeExecutableScript(path("Backup"), "true"));
    ASSERT_TRUE(writeExecutableScript(path(".hidden"), "true"));
    ASSERT_TRUE(writeExecutableScript(path("notes.txt"), "true", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeExecutableScript(path("shared"), "true",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup));
    ASSERT_TRUE(writeExecutableScript(path("open"), "true",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther));
    ASSERT_TRUE(writeExecutableScript(path("line\nbreak"), "true"));
    ASSERT_TRUE(QFile::link(path("Backup"), path("link")));
    QDir().mkpath(path("folder"));

    EXPECT_EQ(m_tool.invoke({"list"}), (ProcessResult{0, ".hidden\nBackup\nNight Mode\n", ""}));
}

TEST_F(ShortcutToolTest, RunsTheScriptWithoutAShellAndReportsItsOutcome)
{
    ASSERT_TRUE(writeExecutableScript(path("Say $HOME; x"), "echo \"args:$#\"; echo warn >&2; exit 3"));
    EXPECT_EQ(m_tool.invoke({"run", "Say $HOME; x"}), (ProcessResult{3, "args:0\n", "warn\n"}));

    // More output than a pipe holds must not stall the wait; only the head of it is kept.
    ASSERT_TRUE(writeExecutableScript(path("Chatty"), "head -c 1000000 /dev/zero | tr '\\0' a"));
    const auto chatty = m_tool.run("Chatty");
    EXPECT_EQ(chatty.status, 0);
    EXPECT_EQ(chatty.output, QString(ShortcutTool::maxOutputBytes, 'a'));
    // A character cut at the cap is left out; the text before it stays.
    ASSERT_TRUE(writeExecutableScript(path("Wide"), "printf ab; yes 字 | tr -d '\\n' | head -c 200000"));
    EXPECT_EQ(m_tool.run("Wide").output, "ab" + QString(u'字').repeated((ShortcutTool::maxOutputBytes - 2) / 3));

    // A script killed by a signal never reads as a success.
    ASSERT_TRUE(writeExecutableScript(path("Killed"), "kill -TERM $$"));
    EXPECT_EQ(m_tool.run("Killed").status, 15);

    // Output that is not UTF-8 comes back empty.
    ASSERT_TRUE(writeExecutableScript(path("Binary"), "printf '\\377\\376'"));
    EXPECT_EQ(m_tool.run("Binary"), (ProcessResult{0, "", ""}));
}

TEST_F(ShortcutToolTest, StartFailureAndTimeOutAreErrors)
{
    ASSERT_TRUE(writeExecutableScript(path("Broken"), ""));
    QFile broken(path("Broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("#!/nonexistent/interpreter\n");
    broken.close();
    const auto failed = m_tool.run("Broken");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errorOutput, "「Broken」没能启动，请检查脚本第一行写的解释器是否存在。");

    // Scripts stopped at the time limit. What is checked is what the limit does
    // to a script that has written, so the script must have had its first output
    // before the limit struck: on a busy machine a script may not even run within
    // 0.2 s. A run that ended before its script wrote is run again with twice the
    // limit.
    const auto runPastTheLimit = [&](const QString &name, const std::function<bool(const ProcessResult &)> &wrote) {
        std::chrono::milliseconds limit = 200ms;
        ProcessResult result = ShortcutTool(m_tool.folder(), limit).run(name);
        while (!wrote(result) && limit < 12800ms) {
            limit *= 2;
            result = ShortcutTool(m_tool.folder(), limit).run(name);
        }
        return std::pair{result, limit};
    };
    const auto stopped = [](const QString &name, std::chrono::milliseconds limit) {
        return QStringLiteral("\n「%1」在 %2 秒内没有结束，已被停止。").arg(name).arg(double(limit.count()) / 1000.0);
    };
    ASSERT_TRUE(writeExecutableScript(path("Slow"), "echo started; exec sleep 30"));
    const auto [slow, slowLimit] = runPastTheLimit("Slow", [](const ProcessResult &r) { return !r.output.isEmpty(); });
    EXPECT_EQ(slow.status, ShortcutTool::timedOutStatus);
    EXPECT_EQ(slow.output, "started\n");
    EXPECT_EQ(slow.errorOutput, stopped("Slow", slowLimit));
    if (slowLimit == 200ms) {
        EXPECT_EQ(slow.errorOutput, "\n「Slow」在 0.2 秒内没有结束，已被停止。");
    }

    // Writers without end on both streams, stopped at the time limit: their heads are all that is kept.
    ASSERT_TRUE(writeExecutableScript(path("Endless"), "yes >&2 & exec yes"));
    const QString head = QStringLiteral("y\n").repeated(ShortcutTool::maxOutputBytes / 2);
    const auto [endless, endlessLimit] = runPastTheLimit("Endless", [&](const ProcessResult &r) {
        return r.output.size() == head.size() && r.errorOutput.startsWith(head);
    });
    EXPECT_EQ(endless.status, ShortcutTool::timedOutStatus);
    EXPECT_EQ(endless.output, head);
    EXPECT_EQ(endless.errorOutput, head + stopped("Endless", endlessLimit))
        << endless.errorOutput.left(200).toStdString();
}

// The non-blocking run gives what the blocking one gives, later, on the calling
// thread's event loop, with no pool thread waiting for the script meanwhile.
TEST_F(ShortcutToolTest, StartedRunsMatchBlockingRunsWithoutHoldingAThread)
{
    // Long enough for every quick script on a loaded machine, short beside "Slow".
    ShortcutTool impatient(m_tool.folder(), 3s);
    ASSERT_TRUE(writeExecutableScript(path("Say"), "echo \"args:$#\"; echo warn >&2; exit 3"));
    ASSERT_TRUE(writeExecutableScript(path("Chatty"), "head -c 1000000 /dev/zero | tr '\\0' a"));
    ASSERT_TRUE(writeExecutableScript(path("Killed"), "kill -TERM $$"));
    ASSERT_TRUE(writeExecutableScript(path("Slow"), "echo started; exec sleep 30"));
    ASSERT_TRUE(writeExecutableScript(path("Broken"), ""));
    QFile broken(path("Broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("#!/nonexistent/interpreter\n");
    broken.close();

    for (const QString name : {"Say", "Chatty", "Killed", "Slow", "Broken", "../outside", "absent"}) {
        SCOPED_TRACE(name.toStdString());
        std::optional<ProcessResult> started;
        bool ranOnThisThread = false;
        impatient.start(name, [&](ProcessResult result) {
            ranOnThisThread = QThread::currentThread() == qApp->thread();
            started = std::move(result);
        });
        EXPECT_FALSE(started) << "never from inside start()";
        ASSERT_TRUE(spinUntil([&] {
            EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
            return started.has_value();
        }));
        EXPECT_TRUE(ranOnThisThread);
        // "Broken" is known to have failed only once the exec was tried, yet reads the same.
        EXPECT_EQ(*started, impatient.run(name));
    }
}

TEST_F(ShortcutToolTest, RefusesNamesAndFilesOutsideTheRules)
{
    ASSERT_TRUE(addTracingScript(m_root.filePath("outside")));
    ASSERT_TRUE(addTracingScript(path("sub/inner")));
    ASSERT_TRUE(addTracingScript(path("shared"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup));
    ASSERT_TRUE(addTracingScript(path("plain"), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(m_root.filePath("outside"), path("link")));

    const struct {
        QString name;
        QString reason;
    } cases[] = {
        {"", "不是有效的快捷指令名称"},
        {".", "不是有效的快捷指令名称"},
        {"..", "不是有效的快捷指令名称"},
        {"../outside", "不是有效的快捷指令名称"},
        {"sub/inner", "不是有效的快捷指令名称"},
        {m_root.filePath("outside"), "不是有效的快捷指令名称"},
        {QString("plain") + QChar(u'\0') + "x", "不是有效的快捷指令名称"},
        {"absent", "找不到快捷指令「absent」，请点「刷新」"},
        {"sub", "「sub」不是普通文件"},
        {"link", "「link」不是普通文件"},
        {"shared", "「shared」可被其他用户改写，为安全起见不会运行。去掉组和其他用户的写权限"},
        {"plain", "「plain」没有执行权限，为它加上执行权限"},
    };
    // The page shows these as they stand: Chinese, and no path of ours in them.
    for (const auto &c : cases) {
        const auto result = m_tool.invoke({"run", c.name});
        EXPECT_EQ(result.status, 1) << c.name.toStdString();
        EXPECT_TRUE(result.errorOutput.contains(c.reason))
            << c.name.toStdString() << ": " << result.errorOutput.toStdString();
        if (!c.name.contains(m_root.path())) {
            EXPECT_FALSE(result.errorOutput.contains(m_root.path())) << result.errorOutput.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(marker()));

    EXPECT_EQ(m_tool.invoke({"delete", "x"}).status, 64);
}

} // namespace
