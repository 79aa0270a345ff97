#include "Foundation/Logging/TulnLog.h"
#include "Platform/SystemLog/SystemLog.h"
#include "Platform/SystemLog/TulnSystemLogSink.h"

#include "support/CapturedSystemLog.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "corvane.probe")

struct CapturedLog {
    QList<SystemLog::Entry> entries;
    CapturedLog()
    {
        SystemLog::setObserverForTesting([this](const SystemLog::Entry &e) { entries.append(e); });
    }
    ~CapturedLog() { SystemLog::setObserverForTesting({}); }
};

TEST(TulnSystemLogSink, LabelGivesSubsystemAndCategory)
{
    struct Case {
        const char *label, *subsystem, *category;
    };
    const Case cases[] = {
        {"com.tulnarix.island", "com.tulnarix.island", "island"},
        {"com.tulnarix.ai", "com.tulnarix.ai", "ai"},
        {"a.b", "a.b", "b"},
        {"a.b.c.d.e", "a.b.c", "e"},
        {"solo", "com.tulnarix", "solo"},
        {".a..b.", "a.b", "b"},
        {"", "com.tulnarix", ""},
        {"...", "com.tulnarix", "..."},
    };
    for (const Case &c : cases) {
        TulnSystemLogSink sink(QString::fromUtf8(c.label));
        EXPECT_EQ(sink.subsystem(), QString::fromUtf8(c.subsystem)) << c.label;
        EXPECT_EQ(sink.category(), QString::fromUtf8(c.category)) << c.label;
    }
}

TEST(TulnSystemLogSink, FormatsMergedMetadataSortedWithCallValuesWinning)
{
    TulnSystemLogSink sink(QStringLiteral("com.tulnarix.music"));
    EXPECT_EQ(sink.format(QStringLiteral("msg"), nullptr), QStringLiteral("msg"));
    sink.setMetadataValue(QStringLiteral("b"), QStringLiteral("own"));
    sink.setMetadataValue(QStringLiteral("z"), QStringLiteral("9"));
    const LogMetadata call{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    EXPECT_EQ(sink.format(QStringLiteral("msg"), &call), QStringLiteral("msg | a=1 b=2 z=9"));
    sink.setMetadataValue(QStringLiteral("z"), std::nullopt);
    EXPECT_FALSE(sink.metadataValue(QStringLiteral("z")).has_value());
}

TEST(TulnSystemLogSink, LevelsMapToLogTypesAndBelowLevelIsDropped)
{
    CapturedLog captured;
    TulnSystemLogSink sink(QStringLiteral("com.tulnarix.lyrics"));
    const std::pair<LogLevel, SystemLog::Type> written[] = {
        {LogLevel::info, SystemLog::Type::info},           {LogLevel::notice, SystemLog::Type::info},
        {LogLevel::warning, SystemLog::Type::defaultType}, {LogLevel::error, SystemLog::Type::error},
        {LogLevel::critical, SystemLog::Type::fault},
    };
    sink.log(LogLevel::trace, QStringLiteral("t"), nullptr, {}, "", "", 0);
    sink.log(LogLevel::debug, QStringLiteral("d"), nullptr, {}, "", "", 0);
    for (auto [level, type] : written)
        sink.log(level, QStringLiteral("m"), nullptr, {}, "", "", 0);
    ASSERT_EQ(captured.entries.size(), std::size(written));
    for (size_t i = 0; i < std::size(written); ++i) {
        EXPECT_EQ(captured.entries[i].type, written[i].second);
        EXPECT_EQ(captured.entries[i].subsystem, QStringLiteral("com.tulnarix.lyrics"));
        EXPECT_EQ(captured.entries[i].category, QStringLiteral("lyrics"));
    }
    EXPECT_EQ(TulnSystemLogSink::logType(LogLevel::debug), SystemLog::Type::debug);
}

TEST(TulnLog, BootstrapInstallsTheSinkOnce)
{
    TulnLog::bootstrapIfNeeded();
    TulnLog::bootstrapIfNeeded();
    EXPECT_TRUE(TulnLog::didBootstrap());
    // The installed factory stays the one our bootstrap put in.
    EXPECT_FALSE(LoggingSystem::bootstrap([](const QString &) { return nullptr; }));
    auto *sink = dynamic_cast<TulnSystemLogSink *>(&TulnLog::ai().handler());
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->subsystem(), QStringLiteral("com.tulnarix.ai"));
    EXPECT_EQ(sink->logLevel(), LogLevel::info);
}

TEST(TulnLog, QtMessagesTakeTheSameRoad)
{
    TulnLog::bootstrapIfNeeded();
    CapturedLog captured;
    qCWarning(lcProbe) << "probe warning";
    qCDebug(lcProbe) << "probe debug";
    qCritical("plain critical");
    ASSERT_EQ(captured.entries.size(), 2);
    EXPECT_EQ(captured.entries[0].subsystem, TulnLog::qtMessageSubsystem);
    EXPECT_EQ(captured.entries[0].category, QStringLiteral("corvane.probe"));
    EXPECT_EQ(captured.entries[0].type, SystemLog::Type::defaultType);
    EXPECT_EQ(captured.entries[0].text, QStringLiteral("probe warning"));
    EXPECT_EQ(captured.entries[1].category, QStringLiteral("default"));
    EXPECT_EQ(captured.entries[1].type, SystemLog::Type::error);
}

// A record reaches a real journal with its priority and our fields.
TEST(TulnLog, RecordReachesTheJournal)
{
    const QString journalctl = QStandardPaths::findExecutable(QStringLiteral("journalctl"));
    if (!SystemLog::journalAvailable() || journalctl.isEmpty())
        GTEST_SKIP() << "no journal on this machine";
    TulnLog::bootstrapIfNeeded();
    // This program's other tests keep their records out of the journal (see
    // CapturedSystemLog.h); this one writes to it, and only this record.
    SystemLog::setObserverForTesting({});
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TulnLog::ai().warning(QStringLiteral("journal check"), {{QStringLiteral("token"), token}});
    SystemLog::setObserverForTesting(&CapturedSystemLogSetup::writeToStandardError);

    const QString expected = QStringLiteral("journal check | token=") + token;
    for (int attempt = 0; attempt < 50; ++attempt) {
        QProcess query;
        query.start(journalctl, {QStringLiteral("--no-pager"), QStringLiteral("-o"), QStringLiteral("json"),
                                 QStringLiteral("CORVANE_LOG_SUBSYSTEM=com.tulnarix.ai")});
        ASSERT_TRUE(query.waitForFinished(10000));
        for (const QByteArray &line : query.readAllStandardOutput().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value(QStringLiteral("MESSAGE")).toString() != expected)
                continue;
            EXPECT_EQ(record.value(QStringLiteral("PRIORITY")).toString(), QStringLiteral("5"));
            EXPECT_EQ(record.value(QStringLiteral("CORVANE_LOG_CATEGORY")).toString(), QStringLiteral("ai"));
            return;
        }
        QThread::msleep(100); // journald indexes asynchronously
    }
    FAIL() << "record not found in the journal";
}

// Where no journal runs (a container, a session without systemd), a record goes
// to standard error: the journal's library takes a missing socket for success.
TEST(TulnLog, WithoutAJournalRecordsGoToStandardError)
{
    if (QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket")))
        GTEST_SKIP() << "a journal runs on this machine";
    TulnLog::bootstrapIfNeeded();
    QTemporaryFile standardError;
    ASSERT_TRUE(standardError.open());
    const int fd = int(standardError.handle());
    // In a child, whose standard error is the file, with nothing capturing the log.
    const std::optional<int> exitCode = exitCodeOfChild([fd] {
        if (::dup2(fd, STDERR_FILENO) < 0)
            return 2;
        SystemLog::setObserverForTesting({});
        TulnLog::ai().warning(QStringLiteral("no journal here"), {{QStringLiteral("k"), QStringLiteral("v")}});
        qCWarning(lcProbe) << "probe without journal";
        std::fflush(stderr);
        return 0;
    });
    ASSERT_EQ(exitCode, 0);
    QFile written(standardError.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("corvane [com.tulnarix.ai:ai] default: no journal here | k=v\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[com.tulnarix.qt:corvane.probe] default: probe without journal")))
        << text.toStdString();
}

} // namespace
