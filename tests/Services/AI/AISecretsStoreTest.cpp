/*
 * Exercises the AI key store against real files in a temporary folder, checking both what the
 * store answers and what lies on disk afterwards. KeyFolder prepares the JSON file before a store
 * is constructed, because loading, tightening of modes and moving unreadable files aside are
 * checked right after construction, and it reads the file back without going through the store. A
 * save or delete has to reach the file before memory changes, so a failed write leaves the store
 * answering as before. The problem text describes a failed load or save and is empty again after a
 * successful save.
 */
#include "Services/AI/AISecretsStore.h"
#include "support/CapturedSystemLog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Members are initialised in declaration order, so root must stay first: folder is built from it
// and file from folder. Only root exists at the start; folder appears when write() or the store
// creates it.
struct KeyFolder {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("corvane"));
    QString file = folder + QStringLiteral("/ai-api-keys.json");

    // The mode is set by chmod after closing, since the mode a new file gets depends on the umask.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void write(const QByteArray &bytes, mode_t mode = 0600)
    {
        QDir().mkpath(folder);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(file).constData(), mode);
    }
    // A missing file, invalid JSON and a top-level array all give an empty object.
    [[nodiscard]] QJsonObject stored() const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    [[nodiscard]] static mode_t mode(const QString &path)
    {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        // Masks off the file type bits: 0100600 for a regular file becomes 0600.
        return info.st_mode & 07777;
    }
    // QDir::System is needed for the FIFO case: QDir counts pipes as system entries, so Files
    // alone would miss one that was moved aside.
    [[nodiscard]] QStringList asideFiles() const
    {
        return QDir(folder).entryList({QStringLiteral("ai-api-keys.json.unreadable-*")}, QDir::Files | QDir::System);
    }
};

TEST(AISecretsStore, SavesTrimmedKeysPrivatelyAndReadsThemBack)
{
    KeyFolder k;
    {
        // The inner scope destroys this store before the file is inspected and reopened, so the
        // later checks rest on what reached the disk.
        AISecretsStore store(k.folder);
        EXPECT_TRUE(store.configuredProviders().isEmpty());
        QSignalSpy published(&store, &AISecretsStore::configuredProvidersChanged);
        // Only the ends are trimmed; the space inside the key stays.
        EXPECT_TRUE(store.saveKey(QStringLiteral(" \tsk-abc def\n"), AIProviderID::openai));
        EXPECT_TRUE(store.saveKey(QStringLiteral("AIzaKEY"), AIProviderID::gemini));
        EXPECT_EQ(published.count(), 2);
        EXPECT_EQ(store.apiKey(AIProviderID::openai), QStringLiteral("sk-abc def"));
        EXPECT_EQ(store.configuredProviderNames(), (QStringList{"openai", "gemini"}));
    }
    EXPECT_EQ(KeyFolder::mode(k.file), mode_t(0600));
    EXPECT_EQ(KeyFolder::mode(k.folder), mode_t(0700));
    EXPECT_EQ(k.stored(), (QJsonObject{{"openai", "sk-abc def"}, {"gemini", "AIzaKEY"}}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(k.folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ai-api-keys.json"});

    AISecretsStore reopened(k.folder);
    EXPECT_TRUE(reopened.hasKey(AIProviderID::gemini));
    QSignalSpy published(&reopened, &AISecretsStore::configuredProvidersChanged);
    // A key that trims to nothing removes the entry instead of storing an empty one.
    EXPECT_TRUE(reopened.saveKey(QStringLiteral("  \n"), AIProviderID::gemini));
    EXPECT_EQ(published.count(), 1);
    EXPECT_FALSE(reopened.hasKey(AIProviderID::gemini));
    EXPECT_TRUE(reopened.deleteKey(AIProviderID::deepseek)); // nothing to delete: still written and published
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(k.stored(), (QJsonObject{{"openai", "sk-abc def"}}));
}

TEST(AISecretsStore, KeepsForeignMembersAndTreatsEmptyValuesAsNoKey)
{
    KeyFolder k;
    k.write(R"({"deepseek":"","mistral":"m-1","grok":"xai-123"})");
    AISecretsStore store(k.folder);
    EXPECT_FALSE(store.hasKey(AIProviderID::deepseek));
    EXPECT_FALSE(store.apiKey(AIProviderID::deepseek));
    EXPECT_EQ(store.configuredProviderNames(), QStringList{"grok"});
    store.saveKey(QStringLiteral("sk-1"), AIProviderID::openai);
    EXPECT_EQ(k.stored(), (QJsonObject{{"deepseek", ""}, {"mistral", "m-1"}, {"grok", "xai-123"}, {"openai", "sk-1"}}));
    // Deleting works on the stored member, not on hasKey(): deepseek already counts as having no
    // key, and its empty entry survived the save of openai, yet it must go now.
    store.deleteKey(AIProviderID::deepseek);
    EXPECT_EQ(k.stored(), (QJsonObject{{"mistral", "m-1"}, {"grok", "xai-123"}, {"openai", "sk-1"}}));
}

TEST(AISecretsStore, ShowsOnlyLongKeysInPart)
{
    // The braces keep this an object definition; with QString() in their place the line would
    // declare a function.
    AISecretsStore store(QString{}); // in memory
    // The mask is the first four characters, four dots and the last four, whatever the length, so
    // a 16-character key still hides eight. Shorter keys get a fixed label that gives away nothing
    // of them.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("sk-1234567890abcdefghijklmnopqrstuvwxyz12"), QStringLiteral("sk-1••••yz12")},
        {QStringLiteral("0123456789abcdef"), QStringLiteral("0123••••cdef")}, // 16: the shortest shown in part
        {QStringLiteral("0123456789abcde"), QStringLiteral("已保存")},
        {QStringLiteral("12345678"), QStringLiteral("已保存")},
        {QStringLiteral("abc"), QStringLiteral("已保存")},
    };
    for (const auto &[key, masked] : cases) {
        store.saveKey(key, AIProviderID::grok);
        EXPECT_EQ(store.maskedKey(AIProviderID::grok), masked) << key.toStdString();
    }
    // No key at all gives nullopt, which callers can tell from the label for a short key.
    EXPECT_EQ(store.maskedKey(AIProviderID::openai), std::nullopt);
}

TEST(AISecretsStore, TightensLoosePermissionsFoundAtLoad)
{
    KeyFolder k;
    // Nothing is saved in this test, so loading alone has to tighten both modes.
    k.write(R"({"openai":"sk-x"})", 0644);
    ::chmod(QFile::encodeName(k.folder).constData(), 0755);
    AISecretsStore store(k.folder);
    EXPECT_TRUE(store.hasKey(AIProviderID::openai));
    EXPECT_EQ(KeyFolder::mode(k.file), mode_t(0600));
    EXPECT_EQ(KeyFolder::mode(k.folder), mode_t(0700));
}

TEST(AISecretsStore, MovesAnUnreadableFileAsideInsteadOfOverwritingIt)
{
    // Each entry must be rejected as a whole: in the first, the number under gemini also keeps the
    // valid openai string from being loaded. The last is one byte over the size limit.
    const QByteArray unreadable[] = {
        R"({"openai":"sk-keep", "gemini": 5})", // one value is no string
        R"(["sk-keep"])",
        "{\"openai\":\"sk-keep\"", // cut off
        QByteArray(AISecretsStore::kMaxFileBytes + 1, ' '),
    };
    for (const QByteArray &bytes : unreadable) {
        KeyFolder k;
        k.write(bytes);
        AISecretsStore store(k.folder);
        EXPECT_TRUE(store.configuredProviders().isEmpty());
        EXPECT_TRUE(store.problem().contains(QStringLiteral("已移到"))) << store.problem().toStdString();
        ASSERT_EQ(k.asideFiles().size(), 1);
        QFile aside(k.folder + QLatin1Char('/') + k.asideFiles().first());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes); // the user's other keys are still there
        EXPECT_TRUE(store.saveKey(QStringLiteral("sk-new"), AIProviderID::openai));
        // The new file starts from nothing; sk-keep stays in the file moved aside and is not
        // merged back.
        EXPECT_EQ(k.stored(), (QJsonObject{{"openai", "sk-new"}}));
        EXPECT_TRUE(store.problem().isEmpty());
    }

    KeyFolder fifo;
    QDir().mkpath(fifo.folder);
    // Opening a FIFO for reading normally blocks until some process opens it for writing. None
    // does here, so a blocking open in the constructor would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo.file).constData(), 0600), 0);
    AISecretsStore store(fifo.folder); // must not wait for a writer
    EXPECT_EQ(fifo.asideFiles().size(), 1);
}

TEST(AISecretsStore, AFailedSaveIsReportedAndTheKeyIsNotShownAsConfigured)
{
    KeyFolder k;
    k.write(R"({"openai":"sk-old"})");
    AISecretsStore store(k.folder);
    // Something that is no folder now stands where the folder was: no write can succeed, not even as root.
    const QString moved = k.folder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(k.folder, moved));
    QFile blocker(k.folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QSignalSpy problem(&store, &AISecretsStore::problemChanged);
    EXPECT_FALSE(store.saveKey(QStringLiteral("xai-new"), AIProviderID::grok));
    EXPECT_FALSE(store.hasKey(AIProviderID::grok));
    // An empty key asks for deletion, which needs a write as well, so openai must survive the
    // failure.
    EXPECT_FALSE(store.saveKey(QString(), AIProviderID::openai));
    EXPECT_EQ(store.apiKey(AIProviderID::openai), QStringLiteral("sk-old")); // still what the file says
    EXPECT_TRUE(store.problem().startsWith(QStringLiteral("密钥保存失败："))) << store.problem().toStdString();
    // Two saves failed but the signal came once, as the second left a problem already announced.
    EXPECT_EQ(problem.count(), 1);

    // The blocker has to go first, as a directory cannot be renamed over a plain file. The same
    // store then saves without being reopened, and its write still carries sk-old.
    QFile::remove(k.folder);
    ASSERT_TRUE(QDir().rename(moved, k.folder));
    EXPECT_TRUE(store.saveKey(QStringLiteral("xai-new"), AIProviderID::grok));
    EXPECT_TRUE(store.problem().isEmpty());
    EXPECT_EQ(k.stored(), (QJsonObject{{"openai", "sk-old"}, {"grok", "xai-new"}}));
}

TEST(AISecretsStore, NeverWritesAKeyToTheLog)
{
    CapturedSystemLog log;
    ASSERT_TRUE(CapturedSystemLog::reachesSystemLog());
    const QString secret = QStringLiteral("sk-log-canary-0123456789");
    KeyFolder k;
    // The number under bad makes the file unreadable while a key sits in it, so the message about
    // moving it aside is tested with a key at hand.
    k.write(QByteArray("{\"openai\":\"") + secret.toUtf8() + "\", \"bad\": 1}", 0644);
    {
        AISecretsStore store(k.folder); // unreadable: moved aside and logged
        store.saveKey(secret, AIProviderID::openai);
        ASSERT_TRUE(QDir(k.folder).removeRecursively());
        QFile blocker(k.folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This key extends the secret, so one search for the common beginning covers both.
        EXPECT_FALSE(store.saveKey(secret + QStringLiteral("2"), AIProviderID::grok)); // fails and is logged
        EXPECT_EQ(store.scrub(QStringLiteral("echo ") + secret), QStringLiteral("echo ••••"));
    }
    // With nothing captured, the search below would pass without proving anything.
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.linesContaining(QStringLiteral("sk-log-canary")).isEmpty()) << log.lines().join('\n').toStdString();
}

} // namespace
