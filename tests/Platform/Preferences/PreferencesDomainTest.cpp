#include "Platform/Preferences/PreferencesDomain.h"
#include "support/EventLoop.h"
#include "support/KillMidWrite.h"
#include "support/TempPreferences.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PreferencesDomain, KeepsValueKindsApartAcrossARestart)
{
    TempPreferences prefs;
    const QVariantMap dict{{QStringLiteral("n"), qint64(3)}, {QStringLiteral("s"), QStringLiteral("x")}};
    prefs->set(QStringLiteral("int"), 80);
    prefs->set(QStringLiteral("double"), 80.0);
    prefs->set(QStringLiteral("bool"), true);
    prefs->set(QStringLiteral("string"), QStringLiteral("80"));
    prefs->set(QStringLiteral("data"), QByteArray("\x00\xff\x10", 3));
    prefs->set(QStringLiteral("no data"), QByteArray(""));
    prefs->set(QStringLiteral("data \"键\"\n"), QByteArray("[{\"a\":1}]"));
    prefs->set(QStringLiteral("big"), qint64(9007199254740993)); // 2^53 + 1
    prefs->set(QStringLiteral("array"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    prefs->set(QStringLiteral("dict"), dict);
    prefs.reopen();

    struct Case {
        const char *key;
        QMetaType::Type type;
        QVariant value;
    };
    const Case cases[] = {
        {"int", QMetaType::LongLong, qint64(80)},
        {"double", QMetaType::Double, 80.0},
        {"bool", QMetaType::Bool, true},
        {"string", QMetaType::QString, QStringLiteral("80")},
        {"data", QMetaType::QByteArray, QByteArray("\x00\xff\x10", 3)},
        {"no data", QMetaType::QByteArray, QByteArray("")},
        {"data \"键\"\n", QMetaType::QByteArray, QByteArray("[{\"a\":1}]")},
        {"big", QMetaType::LongLong, qint64(9007199254740993)},
        {"array", QMetaType::QVariantList, QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"dict", QMetaType::QVariantMap, dict},
    };
    for (const Case &c : cases) {
        const QVariant stored = prefs->storedObject(QString::fromUtf8(c.key));
        EXPECT_EQ(stored.typeId(), c.type) << c.key;
        EXPECT_EQ(stored, c.value) << c.key;
    }
}

TEST(PreferencesDomain, ReadersSeeAWriteAtOnceAndTheFileFollowsInTheSameTurn)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(prefs->object(QStringLiteral("k")).toString(), QStringLiteral("v"));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(prefs->filePath()); }));
    // Many changes in one turn end up in the file together.
    for (int i = 0; i < 100; ++i)
        prefs->set(QStringLiteral("n"), i);
    ASSERT_TRUE(spinUntil([&] {
        auto decoded = PreferencesDomain::decode(readFile(prefs->filePath()));
        return decoded && decoded->value(QStringLiteral("n")) == QVariant(qint64(99));
    }));
}

// Setting a value to what it already is (a store saving an unchanged list)
// neither announces a change nor rewrites the file; another kind of the same
// number is a change.
TEST(PreferencesDomain, AValueSetAgainUnchangedIsNotWrittenAgain)
{
    TempPreferences prefs;
    const QString list(200000, QLatin1Char('t'));
    prefs->set(QStringLiteral("list"), list);
    prefs->set(QStringLiteral("n"), 1);
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(prefs->filePath()); }));
    QSignalSpy changes(prefs.operator->(), &PreferencesDomain::valueChanged);
    prefs->set(QStringLiteral("list"), QString(list));
    prefs->set(QStringLiteral("n"), 1);
    EXPECT_EQ(changes.count(), 0);
    prefs->set(QStringLiteral("n"), 1.0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(prefs->object(QStringLiteral("n")).metaType(), QMetaType::fromType<double>());
}

TEST(PreferencesDomain, FileAndFolderAreOwnerOnly)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("k"), 1);
    ASSERT_TRUE(prefs->flush());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(prefs->filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(prefs.dir.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PreferencesDomain, RegisteredDefaultsAnswerOnlyForMissingKeysAndAreNeverWritten)
{
    TempPreferences prefs;
    prefs->registerDefault(QStringLiteral("a"), 5);
    EXPECT_EQ(prefs->object(QStringLiteral("a")), QVariant(qint64(5)));
    EXPECT_FALSE(prefs->storedObject(QStringLiteral("a")).isValid());
    prefs->set(QStringLiteral("a"), 7);
    EXPECT_EQ(prefs->object(QStringLiteral("a")), QVariant(qint64(7)));
    prefs->remove(QStringLiteral("a"));
    EXPECT_EQ(prefs->object(QStringLiteral("a")), QVariant(qint64(5)));
    prefs->set(QStringLiteral("b"), 1);
    prefs.reopen();
    EXPECT_FALSE(prefs->object(QStringLiteral("a")).isValid());
    EXPECT_TRUE(prefs->contains(QStringLiteral("b")));
}

TEST(PreferencesDomain, UnreadableFileIsMovedAsideAndNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
    const QByteArray garbage = "{\"version\":1,\"values\":{\"a\":{\"int\":\"not a number\"}}}";
    for (const QByteArray &content : {QByteArray("{ torn"), garbage}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        PreferencesDomain domain(dir.path());
        EXPECT_TRUE(domain.storedKeys().isEmpty());
        ASSERT_FALSE(domain.quarantinedFile().isEmpty());
        EXPECT_EQ(readFile(domain.quarantinedFile()), content);
        domain.set(QStringLiteral("fresh"), true);
        ASSERT_TRUE(domain.flush());
        EXPECT_EQ(readFile(domain.quarantinedFile()), content);
    }
}

// Runs work in a child process; its exit code, or nothing when it had not ended
// by the deadline (it is then killed): a load that hangs fails, not the test run.
std::optional<int> exitCodeOfChild(const std::function<int()> &work, int deadlineMs = 30000)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    if (child < 0)
        return std::nullopt;
    QDeadlineTimer deadline(deadlineMs);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        ::usleep(2000);
    }
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

// What stands at a path, as lstat sees it, without reading it.
struct Node {
    mode_t type = 0;
    qint64 size = 0;
    QString linkTarget;
    bool operator==(const Node &) const = default;
};

Node nodeAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_mode & S_IFMT, S_ISREG(st.st_mode) ? qint64(st.st_size) : 0, QFile::symLinkTarget(path)};
}

// A valid preferences file holding "old", padded with white space to the size asked for.
QByteArray validFileOfSize(qint64 size)
{
    QByteArray json = PreferencesDomain::encode({{QStringLiteral("old"), true}});
    json.append(QByteArray(qsizetype(size - json.size()), ' '));
    return json;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Whatever sits at the file's path, the start neither hangs nor reads without
// bound: only a regular file (or a link to one) up to the limit is read; all else
// is moved aside as it is, and the next save writes a fresh file beside it.
TEST(PreferencesDomain, ReadsOnlyARegularFileOfBoundedSizeAndSetsAsideAnythingElse)
{
    const qint64 limit = PreferencesDomain::kMaxFileBytes;
    struct Case {
        const char *what;
        std::function<bool(const QString &path, const QString &folder)> place;
        bool read;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString &path, const QString &) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; },
         false},
        {"a link to /dev/zero", [](const QString &path, const QString &) { return QFile::link("/dev/zero", path); },
         false},
        {"a folder", [](const QString &path, const QString &) { return QDir().mkdir(path); }, false},
        {"a valid file over the limit",
         [limit](const QString &path, const QString &) { return writeFile(path, validFileOfSize(limit + 1)); }, false},
        {"a valid file at the limit",
         [limit](const QString &path, const QString &) { return writeFile(path, validFileOfSize(limit)); }, true},
        {"a link to a valid file",
         [](const QString &path, const QString &folder) {
             const QString target = QDir(folder).filePath(QStringLiteral("dotfiles/corvane.json"));
             return QDir(folder).mkdir(QStringLiteral("dotfiles")) && writeFile(target, validFileOfSize(100)) &&
                    QFile::link(QStringLiteral("dotfiles/corvane.json"), path);
         },
         true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
        ASSERT_TRUE(c.place(path, dir.path())) << c.what;
        const Node before = nodeAt(path);

        const std::optional<int> code = exitCodeOfChild([&] {
            PreferencesDomain domain(dir.path());
            if (domain.quarantinedFile().isEmpty() != c.read)
                return 1;
            if (domain.contains(QStringLiteral("old")) != c.read || domain.storedKeys().size() != (c.read ? 1 : 0))
                return 2;
            domain.set(QStringLiteral("fresh"), true);
            return domain.flush() ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << c.what << " (the child's exit code; none: the load hung or crashed)";

        const QStringList aside =
            QDir(dir.path())
                .entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::AllEntries | QDir::System);
        // Read only a regular file here too: a FIFO left in place would block the test.
        const bool regular = QFileInfo(path).isFile();
        EXPECT_TRUE(regular) << c.what;
        const auto stored = regular ? PreferencesDomain::decode(readFile(path)) : std::nullopt;
        EXPECT_TRUE(stored) << c.what;
        if (!stored)
            continue;
        EXPECT_TRUE(stored->value(QStringLiteral("fresh")).toBool()) << c.what;
        if (c.read) {
            EXPECT_TRUE(aside.isEmpty()) << c.what;
            EXPECT_TRUE(stored->value(QStringLiteral("old")).toBool()) << c.what;
            // A link stays a link; the save replaced its target.
            EXPECT_EQ(nodeAt(path).linkTarget, before.linkTarget) << c.what;
        } else {
            ASSERT_EQ(aside.size(), 1) << c.what;
            // Moved aside as it was, unopened; the save made a new regular file.
            EXPECT_EQ(nodeAt(QDir(dir.path()).filePath(aside[0])), before) << c.what;
            EXPECT_EQ(nodeAt(path).type, S_IFREG) << c.what;
            EXPECT_FALSE(stored->contains(QStringLiteral("old"))) << c.what;
        }
    }
}

TEST(PreferencesDomain, RefusesValuesItCannotStore)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("k"), QVariant::fromValue(QPointF(1, 2)));
    EXPECT_FALSE(prefs->contains(QStringLiteral("k")));
}

// Values changed in one event-loop turn reach the file together, even while the
// writer thread is still busy with an earlier turn's file: a kill must not find
// a store's new list beside its old count.
TEST(PreferencesDomain, WritesTheChangesOfOneTurnTogether)
{
    TempPreferences prefs;
    const QString path = prefs->filePath();
    const QString blob(100000, QLatin1Char('x'));
    int torn = 0;
    for (int turn = 0; turn < 200; ++turn) {
        prefs->set(QStringLiteral("counter"), turn);
        QThread::usleep(300); // a store computing its second value
        prefs->set(QStringLiteral("blob"), blob + QString::number(turn));
        QCoreApplication::processEvents(); // the turn ends
        if (const auto decoded = PreferencesDomain::decode(readFile(path)))
            torn += decoded->value(QStringLiteral("blob")).toString() !=
                    blob + QString::number(decoded->value(QStringLiteral("counter")).toLongLong());
    }
    EXPECT_EQ(torn, 0);
}

// A writer killed at arbitrary moments leaves either an older complete file or
// the newer one, never a torn file, and the next start reads it.
TEST(PreferencesDomain, SurvivesACrashBetweenWrites)
{
    const QString blob(20000, QLatin1Char('x'));
    if (const std::optional<KillMidWrite::Writer> writer = KillMidWrite::writer()) {
        PreferencesDomain domain(writer->folder);
        writer->writeStates([&](qint64 state) {
            domain.set(QStringLiteral("counter"), state);
            domain.set(QStringLiteral("blob"), blob + QString::number(state));
            drainEvents(); // the write starts on the domain's writer thread
            if (!domain.flush())
                ::_exit(2);
        });
    }

    QTemporaryDir dir;
    constexpr int kRounds = 12;
    const KillMidWrite::Summary summary =
        KillMidWrite::run(dir.path(), kRounds, [&](const KillMidWrite::Round &round) -> std::optional<qint64> {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
            if (!QFile::exists(path))
                return 0;
            auto decoded = PreferencesDomain::decode(readFile(path));
            PreferencesDomain domain(dir.path());
            if (!decoded || !domain.quarantinedFile().isEmpty()) {
                ADD_FAILURE() << "round " << round.number << ": the file could not be read";
                return std::nullopt;
            }
            const qint64 counter = domain.storedObject(QStringLiteral("counter")).toLongLong();
            EXPECT_EQ(decoded->value(QStringLiteral("counter")).toLongLong(), counter);
            EXPECT_EQ(domain.storedObject(QStringLiteral("blob")).toString(), blob + QString::number(counter));
            return counter;
        });
    EXPECT_EQ(summary.rounds, kRounds);
    // Kills that never land inside a write would prove nothing.
    EXPECT_GE(summary.killedMidWrite, kRounds / 2);
}

} // namespace
