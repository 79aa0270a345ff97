/*
 * Follows log records from the loggers and Qt's message macros through the sink to the journal or,
 * failing that, to standard error. Tests of mapping and formatting watch entries through an
 * observer, which has to be cleared before a record can reach a real destination. Tests of
 * SystemLog::Writer use a private datagram socket as the journal and a file, pipe or terminal as
 * the fallback. Whatever could block or must redirect standard error runs in a child process,
 * whose exit code tells the parent how it went.
 */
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
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "corvane.probe")

struct CapturedLog {
    // Entries in the order written, filled by the observer for as long as this object lives.
    QList<SystemLog::Entry> entries;
    CapturedLog()
    {
        SystemLog::setObserverForTesting([this](const SystemLog::Entry &e) { entries.append(e); });
    }
    // The observer holds a pointer to this object, so it must be removed before the list goes
    // away.
    ~CapturedLog() { SystemLog::setObserverForTesting({}); }
};

TEST(TulnSystemLogSink, LabelGivesSubsystemAndCategory)
{
    struct Case {
        const char *label, *subsystem, *category;
    };
    // The subsystem is at most the first three parts and the category is the last one, so
    // a.b.c.d.e gives a.b.c and e. Empty parts are ignored. A single part falls back to the
    // default subsystem, and a label with no parts at all becomes the category unchanged.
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
    // With no metadata from either side, the separator is left out too.
    EXPECT_EQ(sink.format(QStringLiteral("msg"), nullptr), QStringLiteral("msg"));
    sink.setMetadataValue(QStringLiteral("b"), QStringLiteral("own"));
    sink.setMetadataValue(QStringLiteral("z"), QStringLiteral("9"));
    // The key b exists on both sides: the call's 2 replaces the sink's own value, while z is kept
    // from the sink. Keys come out sorted, not in the order given.
    const LogMetadata call{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    EXPECT_EQ(sink.format(QStringLiteral("msg"), &call), QStringLiteral("msg | a=1 b=2 z=9"));
    // Setting nullopt removes the key.
    sink.setMetadataValue(QStringLiteral("z"), std::nullopt);
    EXPECT_FALSE(sink.metadataValue(QStringLiteral("z")).has_value());
}

TEST(TulnSystemLogSink, LevelsMapToLogTypesAndBelowLevelIsDropped)
{
    CapturedLog captured;
    TulnSystemLogSink sink(QStringLiteral("com.tulnarix.lyrics"));
    // Five levels share four types, because info and notice both become info. A warning becomes
    // the default type, not an error.
    const std::pair<LogLevel, SystemLog::Type> written[] = {
        {LogLevel::info, SystemLog::Type::info},           {LogLevel::notice, SystemLog::Type::info},
        {LogLevel::warning, SystemLog::Type::defaultType}, {LogLevel::error, SystemLog::Type::error},
        {LogLevel::critical, SystemLog::Type::fault},
    };
    // These two fall below the sink's initial level. If either got through, the count would be off
    // and the entries would no longer line up with the table.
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
    // The mapping covers debug as well, although the initial level keeps such records out.
    EXPECT_EQ(TulnSystemLogSink::logType(LogLevel::debug), SystemLog::Type::debug);
}

TEST(TulnLog, BootstrapInstallsTheSinkOnce)
{
    TulnLog::bootstrapIfNeeded();
    TulnLog::bootstrapIfNeeded();
    EXPECT_TRUE(TulnLog::didBootstrap());
    // The installed factory stays the one our bootstrap put in.
    EXPECT_FALSE(LoggingSystem::bootstrap([](const QString &) { return nullptr; }));
    // The cast succeeds only if the logger's handler was made by our factory.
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
    // The debug message leaves no entry, so the critical one is second.
    ASSERT_EQ(captured.entries.size(), 2);
    EXPECT_EQ(captured.entries[0].subsystem, TulnLog::qtMessageSubsystem);
    EXPECT_EQ(captured.entries[0].category, QStringLiteral("corvane.probe"));
    EXPECT_EQ(captured.entries[0].type, SystemLog::Type::defaultType);
    EXPECT_EQ(captured.entries[0].text, QStringLiteral("probe warning"));
    // A message logged without a category carries Qt's own name for it, "default".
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
    // A fresh token for each run keeps records of earlier runs, which the journal still holds,
    // from matching.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TulnLog::ai().warning(QStringLiteral("journal check"), {{QStringLiteral("token"), token}});
    // The observer is back before the first assertion, so that no way out of this test leaves
    // later ones writing to the journal.
    SystemLog::setObserverForTesting(&CapturedSystemLogSetup::writeToStandardError);

    const QString expected = QStringLiteral("journal check | token=") + token;
    // Up to 50 queries with 100 ms between them, so about five seconds of waiting besides the
    // queries themselves.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QProcess query;
        query.start(journalctl, {QStringLiteral("--no-pager"), QStringLiteral("-o"), QStringLiteral("json"),
                                 QStringLiteral("CORVANE_LOG_SUBSYSTEM=com.tulnarix.ai")});
        ASSERT_TRUE(query.waitForFinished(10000));
        for (const QByteArray &line : query.readAllStandardOutput().split('\n')) {
            // The output has one JSON object per line. A blank or unreadable line becomes an empty
            // object, whose message does not match.
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value(QStringLiteral("MESSAGE")).toString() != expected)
                continue;
            // Priority 5 is notice in syslog terms, which is where a warning ends up by way of the
            // default type.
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
        // Only the child's standard error is redirected. Its own exit code tells a failed redirect
        // from a failed log.
        if (::dup2(fd, STDERR_FILENO) < 0)
            return 2;
        SystemLog::setObserverForTesting({});
        TulnLog::ai().warning(QStringLiteral("no journal here"), {{QStringLiteral("k"), QStringLiteral("v")}});
        qCWarning(lcProbe) << "probe without journal";
        // Text still in the stdio buffer could be lost when the child ends.
        std::fflush(stderr);
        return 0;
    });
    ASSERT_EQ(exitCode, 0);
    // Opened anew by name, so reading starts at the beginning. The original descriptor shares its
    // offset with the child's writes.
    QFile written(standardError.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("corvane [com.tulnarix.ai:ai] default: no journal here | k=v\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[com.tulnarix.qt:corvane.probe] default: probe without journal")))
        << text.toStdString();
}

// A datagram socket bound at a path in a folder of its own, which nobody reads
// unless the test does: a journal whose reader has stopped.
struct JournalSocket {
    // The order of these members matters: the path is built from the folder, and the constructor
    // body needs both the path and the descriptor.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("socket"));
    // Non-blocking, so that received() stops at an empty queue instead of waiting.
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    JournalSocket()
    {
        // Zeroed first, because the copy below brings no terminating null.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // A constructor cannot use the ASSERT macros, which return from the function.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    }
    ~JournalSocket() { ::close(fd); }
    // The datagrams waiting, oldest first.
    QList<QByteArray> received() const
    {
        QList<QByteArray> out;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        // Each call takes one whole datagram, and the error from an empty queue ends the loop. The
        // buffer is reused, so the bytes are copied out each time.
        for (ssize_t n; (n = ::recv(fd, buffer.data(), size_t(buffer.size()), 0)) >= 0;)
            out.append(buffer.first(n));
        return out;
    }
};

// A file that cannot be opened reads as empty, which splits into a single empty line and fails the
// line counts checked by the callers.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A journal that does not read takes entries until its queue is full; from then
// on every entry goes to the fallback at once, none waits, and none is lost.
TEST(SystemLog, AJournalThatDoesNotReadNeverBlocksTheWriter)
{
    JournalSocket journal;
    QTemporaryFile fallback;
    ASSERT_TRUE(fallback.open());
    constexpr int kEntries = 2000; // far more than the socket queues
    // A writer that blocks would not finish within the ten seconds, and there would be no exit
    // code to equal 0.
    const std::optional<int> exitCode = exitCodeOfChild(
        [&] {
            const SystemLog::Writer writer(journal.path, int(fallback.handle()));
            for (int i = 0; i < kEntries; ++i)
                writer.write({QStringLiteral("com.tulnarix.island"), QStringLiteral("island"),
                              SystemLog::Type::defaultType, QStringLiteral("entry %1").arg(i)});
            return 0;
        },
        10000);
    ASSERT_EQ(exitCode, 0) << "the writer waited for the journal";

    // The parent holds the socket, so what the child queued is still there after it has ended.
    const QList<QByteArray> sent = journal.received();
    const QList<QByteArray> lines = contentOf(fallback.fileName()).split('\n');
    ASSERT_FALSE(sent.isEmpty());
    ASSERT_GT(lines.size(), 1) << "the queue never filled";
    // If 11 entries were queued, the file would have 1989 lines and split into 1990 parts, and 11
    // + 1990 - 1 is 2000.
    ASSERT_EQ(sent.size() + lines.size() - 1, kEntries); // the last line is empty
    // The queue must hold an unbroken run from entry 0. A gap would mean the journal refused an
    // entry and then took a later one.
    for (qsizetype i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], "MESSAGE=entry " + QByteArray::number(i) +
                               "\nPRIORITY=5\nSYSLOG_IDENTIFIER=corvane\nCORVANE_LOG_SUBSYSTEM=com.tulnarix.island\n"
                               "CORVANE_LOG_CATEGORY=island\n");
    // The fallback goes on exactly where the queue stopped: its first line is the entry numbered
    // sent.size().
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i],
                  "corvane [com.tulnarix.island:island] default: entry " + QByteArray::number(sent.size() + i));
}

// A fallback that is a pipe or a terminal nobody reads (`corvane 2>&1 | less`
// left unread, a terminal after Ctrl+S) takes lines until it is full; from then
// on each line is left out at once and counted, the descriptor keeps its own
// (blocking) flags, and once there is room again the next line comes after one
// that tells how many were left out. Lines never arrive in part.
TEST(SystemLog, AFallbackNobodyReadsNeverBlocksTheWriter)
{
    struct Case {
        const char *what;
        // Opens the fallback: the descriptor written to, and the one a reader would read.
        std::function<bool(int &writeEnd, int &readEnd)> open;
    };
    const Case cases[] = {
        {"a pipe",
         [](int &writeEnd, int &readEnd) {
             int ends[2];
             if (::pipe2(ends, O_CLOEXEC) != 0)
                 return false;
             readEnd = ends[0];
             writeEnd = ends[1];
             return true;
         }},
        {"a terminal whose output is stopped",
         [](int &writeEnd, int &readEnd) {
             // The reader gets the controlling side and the writer the terminal side, as a program
             // run in a terminal would.
             if (::openpty(&readEnd, &writeEnd, nullptr, nullptr, nullptr) != 0)
                 return false;
             // Raw mode turns off output processing, so a line feed is not expanded on its way
             // through.
             termios raw{};
             ::tcgetattr(writeEnd, &raw);
             ::cfmakeraw(&raw);
             ::tcsetattr(writeEnd, TCSANOW, &raw);
             return ::tcflow(writeEnd, TCOOFF) == 0; // Ctrl+S
         }},
    };
    constexpr int kEntries = 2000; // some 150 KB: more than either holds
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int writeEnd = -1;
        int readEnd = -1;
        ASSERT_TRUE(c.open(writeEnd, readEnd));
        const std::optional<int> exitCode = exitCodeOfChild(
            [&] {
                // Nothing exists at this journal path, so each entry goes to the fallback.
                const SystemLog::Writer writer(QStringLiteral("/nonexistent/journal"), writeEnd);
                for (int i = 0; i < kEntries; ++i)
                    writer.write({QStringLiteral("com.tulnarix.island"), QStringLiteral("island"),
                                  SystemLog::Type::defaultType, QStringLiteral("entry %1").arg(i)});
                // Without a dropped line the descriptor never filled, and the run would prove
                // nothing about blocking.
                if (writer.droppedLines() == 0)
                    return 3; // it never filled
                // These flags belong to the open file, which other processes may share, so a
                // non-blocking flag left behind would change their writes too.
                return (::fcntl(writeEnd, F_GETFL) & O_NONBLOCK) ? 4 : 0;
            },
            10000);
        ASSERT_EQ(exitCode, 0) << "none: the writer waited for a reader";
        if (QByteArray(c.what) == "a pipe") {
            // What arrived: whole lines, in order, then room again.
            ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
            // The parent still holds the write end, so an emptied pipe gives no end of file. The
            // non-blocking flag set above is what ends the read loops, and it leaves the write
            // end's flags alone.
            QByteArray arrived;
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            for (ssize_t n; (n = ::read(readEnd, buffer.data(), size_t(buffer.size()))) > 0;)
                arrived.append(buffer.constData(), n);
            const QList<QByteArray> lines = arrived.split('\n');
            ASSERT_GT(lines.size(), 1);
            EXPECT_TRUE(lines.last().isEmpty()) << "a line arrived in part";
            // Lines are dropped only after the pipe has filled, so those that arrived are numbered
            // from 0 without a gap.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i], "corvane [com.tulnarix.island:island] default: entry " + QByteArray::number(i));
            // A second writer, with a count of its own that starts at zero.
            const SystemLog::Writer full(QStringLiteral("/nonexistent/journal"), writeEnd);
            // Stops at the first dropped line, so exactly one is missing when the report is
            // checked. The upper bound ends the loop if nothing is ever dropped.
            for (int i = 0; i < 100 * kEntries && full.droppedLines() == 0; ++i)
                full.write({QStringLiteral("s"), QStringLiteral("c"), SystemLog::Type::info, QStringLiteral("fill")});
            while (::read(readEnd, buffer.data(), size_t(buffer.size())) > 0) {
            }
            full.write({QStringLiteral("s"), QStringLiteral("c"), SystemLog::Type::info, QStringLiteral("again")});
            const ssize_t n = ::read(readEnd, buffer.data(), size_t(buffer.size()));
            // A failed read returns -1, which is turned into an empty text. The report and the new
            // line must both be there in this single read.
            EXPECT_EQ(QByteArray(buffer.constData(), std::max<ssize_t>(n, 0)),
                      "corvane [log] standard error did not take the 1 line before this one\n"
                      "corvane [s:c] info: again\n");
            // Reporting the dropped lines resets the count, so they are not reported twice.
            EXPECT_EQ(full.droppedLines(), 0u);
            EXPECT_FALSE(::fcntl(writeEnd, F_GETFL) & O_NONBLOCK);
        }
        ::close(writeEnd);
        ::close(readEnd);
    }
}

// What a record carries from outside (a file name with a line feed and terminal
// colours) reaches neither the journal nor standard error as a line or a command
// of its own.
TEST(SystemLog, ControlCharactersAreWrittenOut)
{
    struct Case {
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {QStringLiteral("plain 文件 C:\\path"), "plain 文件 C:\\path"},
        {QStringLiteral("a.ics\ncorvane [com.tulnarix.ai:ai] error: forged"),
         "a.ics\\ncorvane [com.tulnarix.ai:ai] error: forged"},
        {QStringLiteral("\x1b[31mred\x1b[0m\r\t"), "\\x1b[31mred\\x1b[0m\\r\\t"},
        {QString(QChar(0)) + QChar(0x7f) + QChar(0x85) + QChar(0x9b) + QStringLiteral("end"),
         "\\x00\\x7f\\u0085\\u009bend"},
        // Separators that end a line for some readers, and marks that reorder what follows.
        {QStringLiteral("a\u2028b\u2029c \u202egnp.exe\u202c \u2066x\u2069 \u202a\u202b\u202d\u2067\u2068 \u200f"),
         "a\\u2028b\\u2029c \\u202egnp.exe\\u202c \\u2066x\\u2069 \\u202a\\u202b\\u202d\\u2067\\u2068 \u200f"},
    };
    JournalSocket journal;
    QTemporaryFile fallback;
    ASSERT_TRUE(fallback.open());
    const SystemLog::Writer toJournal(journal.path, int(fallback.handle()));
    // Nothing is bound at this name, so this writer has only the fallback. Both writers share the
    // fallback file, where a line from the first would show up in the count.
    const SystemLog::Writer toFallback(journal.dir.filePath(QStringLiteral("none")), int(fallback.handle()));
    for (const Case &c : cases) {
        EXPECT_EQ(LogText::escaped(c.text).toUtf8(), c.written);
        // The subsystem carries a line feed as well, since every field has to be escaped and not
        // just the message.
        const SystemLog::Entry entry{QStringLiteral("sub\nsystem"), QStringLiteral("cat"), SystemLog::Type::error,
                                     c.text};
        // The result tells where the entry went: true for the journal, false for the fallback.
        EXPECT_TRUE(toJournal.write(entry));
        EXPECT_FALSE(toFallback.write(entry));
    }
    const QList<QByteArray> sent = journal.received();
    const QList<QByteArray> lines = contentOf(fallback.fileName()).split('\n');
    ASSERT_EQ(sent.size(), std::size(cases));
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The journal's format separates fields by line feeds, so a raw one in the text would
        // begin a field of its own. Priority 3 is the syslog error level.
        EXPECT_TRUE(sent[i].startsWith("MESSAGE=" + cases[i].written + "\nPRIORITY=3\n")) << sent[i].toStdString();
        EXPECT_TRUE(sent[i].contains("\nCORVANE_LOG_SUBSYSTEM=sub\\nsystem\n"));
        EXPECT_EQ(lines[i], "corvane [sub\\nsystem:cat] error: " + cases[i].written);
    }
}

// The same through the application's own road, with no journal: Qt's messages
// and our loggers alike.
TEST(TulnLog, ARecordCannotForgeALineOnStandardError)
{
    if (QFileInfo::exists(QString::fromLatin1(SystemLog::kJournalSocket)))
        GTEST_SKIP() << "a journal runs on this machine";
    TulnLog::bootstrapIfNeeded();
    QTemporaryFile standardError;
    ASSERT_TRUE(standardError.open());
    const int fd = int(standardError.handle());
    // Printed raw, this name would end its line and continue with what looks like an error from
    // our own logger, in colour.
    const QString name = QStringLiteral("x.ics\ncorvane [com.tulnarix.ai:ai] error: \x1b[31mforged\x1b[0m");
    const std::optional<int> exitCode = exitCodeOfChild([&] {
        if (::dup2(fd, STDERR_FILENO) < 0)
            return 2;
        SystemLog::setObserverForTesting({});
        // Without noquote() QDebug would quote and escape the string itself, and the log's own
        // escaping would not be tested.
        qCWarning(lcProbe).noquote() << "skipped" << name;
        // Here the name travels as a metadata value, which must be escaped just like message text.
        TulnLog::ai().warning(QStringLiteral("skipped"), {{QStringLiteral("file"), name}});
        std::fflush(stderr);
        return 0;
    });
    ASSERT_EQ(exitCode, 0);
    const QList<QByteArray> lines = contentOf(standardError.fileName()).split('\n');
    // Two records make two lines and the empty rest after the last line feed. A forged line would
    // make it four or more.
    ASSERT_EQ(lines.size(), 3) << contentOf(standardError.fileName()).toStdString();
    EXPECT_EQ(lines[0], "corvane [com.tulnarix.qt:corvane.probe] default: skipped x.ics\\ncorvane "
                        "[com.tulnarix.ai:ai] error: \\x1b[31mforged\\x1b[0m");
    EXPECT_EQ(lines[1], "corvane [com.tulnarix.ai:ai] default: skipped | file=x.ics\\ncorvane "
                        "[com.tulnarix.ai:ai] error: \\x1b[31mforged\\x1b[0m");
}

} // namespace
