#include "support/ExecutableScript.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// scripts/install-deps.sh (which run.sh, test.sh and CI start with) against a
// package database and an apt of the test's own: dpkg-query answers from the
// FAKE_MISSING and FAKE_REMOVED lists, apt-get and sudo record what they were asked.
class InstallDepsScript : public ::testing::Test {
protected:
    QTemporaryDir bin;
    QString log() const { return bin.filePath(QStringLiteral("apt.log")); }

    void SetUp() override
    {
        ASSERT_TRUE(writeExecutableScript(bin.filePath(QStringLiteral("dpkg-query")), R"(shift 2
status=0
for p in "$@"; do
  case " $FAKE_MISSING " in *" $p "*) echo "dpkg-query: no packages found matching $p" >&2; status=1; continue;; esac
  case " $FAKE_REMOVED " in *" $p "*) echo "$p config-files"; continue;; esac
  echo "$p installed"
done
exit $status)"));
        ASSERT_TRUE(writeExecutableScript(bin.filePath(QStringLiteral("apt-get")),
                                          "echo \"apt-get $*\" >> '" + log().toUtf8() + "'"));
        ASSERT_TRUE(writeExecutableScript(bin.filePath(QStringLiteral("sudo")), "exec \"$@\""));
    }

    // Runs the script; returns its exit code.
    int run(const QString &missing, const QString &removed)
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("FAKE_MISSING"), missing);
        env.insert(QStringLiteral("FAKE_REMOVED"), removed);
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"), {QStringLiteral(CORVANE_TEST_DATA_DIR "/../../scripts/install-deps.sh")});
        EXPECT_TRUE(script.waitForFinished(30000));
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }
    QStringList aptCalls() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(InstallDepsScript, LeavesAptAloneWhenEverythingIsInstalled)
{
    EXPECT_EQ(run({}, {}), 0);
    EXPECT_EQ(aptCalls(), QStringList()) << "no update, no install, no lock";
}

// A package dpkg does not know and one removed with its settings kept are both
// missing; only those two are installed, after one update.
TEST_F(InstallDepsScript, InstallsOnlyWhatIsMissing)
{
    EXPECT_EQ(run(QStringLiteral("trayer"), QStringLiteral("khal")), 0);
    const QStringList calls = aptCalls();
    ASSERT_EQ(calls.size(), 2) << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.at(0).endsWith(QStringLiteral(" update"))) << calls.at(0).toStdString();
    EXPECT_TRUE(calls.at(1).contains(QStringLiteral(" install "))) << calls.at(1).toStdString();
    EXPECT_TRUE(calls.at(1).endsWith(QStringLiteral(" trayer khal"))) << calls.at(1).toStdString();
}

} // namespace
