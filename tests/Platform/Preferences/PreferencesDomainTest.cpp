#include "Platform/Preferences/PreferencesDomain.h"
#include "support/EventLoop.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>

#include <gtest/gtest.h>

#include <csignal>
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
        {"big", QMetaType::LongLong, qint64(9007199254740993)},
        {"array", QMetaType::QVariantList, QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"dict", QMetaType::QVariantMap, dict},
    };
    for (const Case &c : cases) {
        const QVariant stored = prefs->storedObject(QString::fromLatin1(c.key));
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

TEST(PreferencesDomain, RefusesValuesItCannotStore)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("k"), QVariant::fromValue(QPointF(1, 2)));
    EXPECT_FALSE(prefs->contains(QStringLiteral("k")));
}

// A writer killed at arbitrary moments leaves either an older complete file or
// the newer one, never a torn file.
TEST(PreferencesDomain, SurvivesACrashBetweenWrites)
{
    QTemporaryDir dir;
    const QString blob(20000, QLatin1Char('x'));
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferencesDomain domain(dir.path());
            for (qint64 i = 0;; ++i) {
                domain.set(QStringLiteral("counter"), i);
                domain.set(QStringLiteral("blob"), blob + QString::number(i));
                domain.flush();
            }
        }
        ::usleep(2000 + round * 1500);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
        if (!QFile::exists(path))
            continue; // killed before the first write finished
        auto decoded = PreferencesDomain::decode(readFile(path));
        ASSERT_TRUE(decoded.has_value()) << "round " << round;
        const qint64 counter = decoded->value(QStringLiteral("counter")).toLongLong();
        EXPECT_EQ(decoded->value(QStringLiteral("blob")).toString(), blob + QString::number(counter));
    }
}

} // namespace
