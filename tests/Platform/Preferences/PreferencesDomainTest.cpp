#include "Platform/Preferences/PreferencesDomain.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/KillMidWrite.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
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
    prefs->set(QStringLiteral("infinite"), -qInf());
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
        {"infinite", QMetaType::Double, -qInf()},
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

// Base64 of `size` bytes of every value, long enough to be kept as text at load.
QByteArray largeBase64(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes.toBase64();
}

QByteArray preferencesFile(const QByteArray &values)
{
    return "{\"version\":1,\"values\":{" + values + "}}";
}

// The values of a preferences file decoded one by one, each as a file of its
// own: nothing when the file is not a preferences file at all.
struct ValueByValue {
    QHash<QString, QVariant> values;
    QStringList unreadable;
};

std::optional<ValueByValue> decodeValueByValue(const QByteArray &file)
{
    const QJsonDocument document = QJsonDocument::fromJson(file);
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("version")).toInt(-1) != 1 ||
        !root.value(QStringLiteral("values")).isObject())
        return std::nullopt;
    ValueByValue out;
    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QJsonObject one{{QStringLiteral("version"), 1},
                              {QStringLiteral("values"), QJsonObject{{it.key(), it.value()}}}};
        if (const auto decoded = PreferencesDomain::decode(QJsonDocument(one).toJson()))
            out.values.insert(it.key(), decoded->value(it.key()));
        else
            out.unreadable.append(it.key());
    }
    out.unreadable.sort();
    return out;
}

// A large data value is kept as its text until read; every file still reads as
// decoding its values one by one does: the same values, those that do not decode
// left out (and the file kept aside), or, when it is not a preferences file, none.
TEST(PreferencesDomain, EveryFileReadsAsItsValuesDecodedOneByOne)
{
    const QByteArray big = largeBase64(6000);  // no padding
    const QByteArray big1 = largeBase64(6001); // "=="
    const QByteArray big2 = largeBase64(6002); // "="
    QByteArray odd = big1;                     // unused bits set: decodes, though not as written back
    odd[odd.size() - 3] = 'R';
    QByteArray badChar = big;
    badChar[100] = '*';
    QByteArray slash = big; // "\/" is an escaped "/" in JSON
    slash.replace(slash.indexOf('/'), 1, "\\/");
    const QByteArray every = R"("b":{"bool":true},"i":{"int":"-7"},"d":{"double":2.5},"nan":{"double":"nan"},)"
                             R"("s":{"string":"键 \"q\""},"small":{"data":"AAEC"},"empty":{"data":""},)"
                             R"("a":{"array":[{"string":"x"},{"int":"1"}]},"m":{"dict":{"k":{"bool":false}}},)";
    struct Case {
        const char *name;
        QByteArray file;
    };
    const Case cases[] = {
        {"every kind, large data of each padding",
         preferencesFile(every + "\"l0\":{\"data\":\"" + big + "\"},\"l1\" : { \"data\" :\n\"" + big1 +
                         "\" },\"l2\":{\"data\":\"" + big2 + "\"}")},
        {"unused bits set", preferencesFile("\"l\":{\"data\":\"" + odd + "\"}")},
        {"padding left out", preferencesFile("\"l\":{\"data\":\"" + big1.chopped(2) + "\"}")},
        {"padding that pads to no multiple of four", preferencesFile("\"l\":{\"data\":\"" + big + "=\"}")},
        {"a character outside Base64", preferencesFile("\"l\":{\"data\":\"" + badChar + "\"}")},
        {"an escaped slash", preferencesFile("\"l\":{\"data\":\"" + slash + "\"}")},
        {"in an array", preferencesFile("\"l\":{\"array\":[{\"data\":\"" + big + "\"}]}")},
        {"large text as a string", preferencesFile("\"l\":{\"string\":\"" + big + "\"}")},
        {"beside another kind", preferencesFile("\"l\":{\"data\":\"" + big + "\",\"int\":\"1\"}")},
        {"a number as data beside it", preferencesFile("\"l\":{\"data\":\"" + big + "\"},\"n\":{\"data\":0}")},
        {"the key twice, then a number", preferencesFile("\"l\":{\"data\":\"" + big + "\"},\"l\":{\"data\":0}")},
        {"the key twice, a number first", preferencesFile("\"l\":{\"data\":0},\"l\":{\"data\":\"" + big + "\"}")},
        {"an escaped kind", preferencesFile("\"l\":{\"d\\u0061ta\":\"" + big + "\"}")},
        {"an escaped kind given a number",
         preferencesFile("\"l\":{\"data\":\"" + big + "\"},\"n\":{\"d\\u0061ta\":0}")},
        {"inside a string", preferencesFile("\"l\":{\"string\":\"{\\\"data\\\":\\\"" + big + "\\\"}\"}")},
        {"outside the values",
         "{\"version\":1,\"other\":{\"data\":\"" + big + "\"},\"values\":{\"l\":{\"data\":\"" + big1 + "\"}}}"},
        {"another version", "{\"version\":2,\"values\":{\"l\":{\"data\":\"" + big + "\"}}}"},
        {"torn inside the text", preferencesFile("\"l\":{\"data\":\"" + big).chopped(3)},
        {"one value that does not decode, beside every kind and large data",
         preferencesFile(every + R"("tulnar.quickNote":{"int":"notanumber"},"l0":{"data":")" + big + "\"}")},
        {"large data that does not decode, beside a small value",
         preferencesFile("\"l\":{\"data\":\"" + badChar + "\"},\"b\":{\"bool\":true}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(writeFile(QDir(dir.path()).filePath(QStringLiteral("preferences.json")), c.file));
        const std::optional<ValueByValue> expected = decodeValueByValue(c.file);
        PreferencesDomain domain(dir.path());
        if (!expected) {
            EXPECT_FALSE(domain.quarantinedFile().isEmpty());
            EXPECT_TRUE(domain.storedKeys().isEmpty());
            continue;
        }
        EXPECT_EQ(domain.unreadableKeys(), expected->unreadable);
        EXPECT_EQ(domain.quarantinedFile().isEmpty(), expected->unreadable.isEmpty());
        QStringList keys = domain.storedKeys();
        QStringList expectedKeys = expected->values.keys();
        keys.sort();
        expectedKeys.sort();
        EXPECT_EQ(keys, expectedKeys);
        for (auto it = expected->values.cbegin(); it != expected->values.cend(); ++it) {
            // Taken as kept and decoded elsewhere, then read: both as the whole decode.
            const QVariant elsewhere = domain.storedValue(it.key()).decoded();
            const QVariant read = domain.object(it.key());
            for (const QVariant &value : {elsewhere, read, domain.storedObject(it.key())}) {
                EXPECT_EQ(value.metaType(), it->metaType()) << it.key().toStdString();
                if (it->typeId() == QMetaType::Double && std::isnan(it->toDouble()))
                    EXPECT_TRUE(std::isnan(value.toDouble()));
                else
                    EXPECT_EQ(value, *it) << it.key().toStdString();
            }
        }
    }
}

// A change of one value leaves a large one nobody read as it was written: the
// same text, not a text encoded again; once read, it is written as it decodes.
// Setting it to what it holds is no change, whether read or not.
TEST(PreferencesDomain, ALargeValueNobodyChangedIsWrittenBackAsItWasStored)
{
    QByteArray odd = largeBase64(6001);
    odd[odd.size() - 3] = 'R'; // decodes as "...Q==" does
    const QByteArray decoded = QByteArray::fromBase64(odd);
    TempPreferences prefs;
    const QString path = prefs->filePath();
    prefs.domain.reset();
    ASSERT_TRUE(writeFile(path, preferencesFile("\"list\":{\"data\":\"" + odd + "\"},\"n\":{\"int\":\"1\"}")));
    prefs.reopen();

    QSignalSpy changes(prefs.operator->(), &PreferencesDomain::valueChanged);
    prefs->set(QStringLiteral("list"), decoded);
    EXPECT_EQ(changes.count(), 0);
    prefs->set(QStringLiteral("n"), 2);
    ASSERT_TRUE(prefs->flush());
    EXPECT_TRUE(readFile(path).contains("\"list\":{\"data\":\"" + odd + "\"}"));

    EXPECT_EQ(prefs->storedObject(QStringLiteral("list")).toByteArray(), decoded);
    prefs->set(QStringLiteral("list"), decoded);
    prefs->set(QStringLiteral("n"), 3);
    ASSERT_TRUE(prefs->flush());
    EXPECT_EQ(changes.count(), 2);
    const auto written = PreferencesDomain::decode(readFile(path));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value(QStringLiteral("list")).toByteArray(), decoded);
}

// A value read from the file and not set since is written back as the text it
// had there, whether it was read or not: a save after another change neither
// encodes it again nor spells it otherwise (spaces, escapes, key order, the
// number's form), however long it is.
TEST(PreferencesDomain, AValueNobodySetIsWrittenBackByteForByte)
{
    QByteArray longList = R"({ "array" : [)";
    for (int i = 0; i < 20000; ++i)
        longList += i == 0 ? R"({"string": "rain"})" : R"(, {"string":"\u0072ain"}, { "string" : "wind" })";
    longList += "] }";
    const QList<std::pair<QString, QByteArray>> spelled{
        {QStringLiteral("tulnar.severeWeatherTypes"), longList},
        {QStringLiteral("tulnar.hoverDelay"), R"({"double":2.50E0})"},
        {QStringLiteral("tulnar.style"), R"({"dict":{"z":{"bool":true},"a":{"int":"1"}}})"},
        {QStringLiteral("tulnar.path"), R"({"string":"a\/b \u00e9"})"},
        {QStringLiteral("tulnar.rtf"), R"({ "data" : "AAEC" })"},
        {QStringLiteral("tulnar.bool"), R"({"bool":true,"bool":false})"},
    };
    QByteArray values;
    for (const auto &[key, text] : spelled)
        values += (values.isEmpty() ? "\"" : ",\"") + key.toUtf8() + "\":" + text;
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read first" : "never read");
        TempPreferences prefs;
        const QString path = prefs->filePath();
        prefs.domain.reset();
        ASSERT_TRUE(writeFile(path, preferencesFile(values)));
        prefs.reopen();
        ASSERT_TRUE(prefs->unreadableKeys().isEmpty());
        if (read) {
            for (const auto &[key, text] : spelled)
                EXPECT_TRUE(prefs->object(key).isValid()) << key.toStdString();
        }
        prefs->set(QStringLiteral("tulnar.bounceLevel"), QStringLiteral("light"));
        ASSERT_TRUE(prefs->flush());
        const QByteArray written = readFile(path);
        for (const auto &[key, text] : spelled)
            EXPECT_TRUE(written.contains("\"" + key.toUtf8() + "\":" + text)) << key.toStdString();
        prefs.reopen();
        EXPECT_EQ(prefs->object(QStringLiteral("tulnar.hoverDelay")), QVariant(2.5));
        EXPECT_EQ(prefs->object(QStringLiteral("tulnar.bool")), QVariant(false));
        EXPECT_EQ(prefs->object(QStringLiteral("tulnar.path")), QVariant(QStringLiteral("a/b é")));
        EXPECT_EQ(prefs->object(QStringLiteral("tulnar.severeWeatherTypes")).toList().size(), 39999);
    }
}

// An array read as a set gives each of its strings once, in the order they first
// come, whether it is still the file's text (in any spelling) or a value set here.
TEST(PreferencesDomain, AnArrayReadAsASetGivesEachStringOnce)
{
    struct Case {
        const char *what;
        QByteArray text; // as the file holds it
        std::optional<QStringList> strings;
        bool onlyStrings;
    };
    const Case cases[] = {
        {"repeats", R"({"array":[{"string":"rain"},{"string":"wind"},{"string":"rain"},{"string":"rain"}]})",
         QStringList{"rain", "wind"}, true},
        {"one string spelled two ways", R"({"array":[{"string":"rain"},{"string":"r\u0061in"}]})", QStringList{"rain"},
         true},
        {"spaced out", "{ \"array\" :\n[ { \"string\" : \"b\" } , {\"string\":\"a\"} ] }", QStringList{"b", "a"}, true},
        {"other kinds among them", R"({"array":[{"string":"a"},{"int":"1"},{"string":"a"}]})", QStringList{"a"}, false},
        {"a kind given twice", R"({"array":[{"string":"a","string":"b"}]})", QStringList{"b"}, true},
        {"empty", R"({"array":[]})", QStringList(), true},
        {"not an array", R"({"string":"rain"})", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempPreferences prefs;
        const QString path = prefs->filePath();
        prefs.domain.reset();
        ASSERT_TRUE(writeFile(path, preferencesFile("\"set\":" + c.text)));
        prefs.reopen();
        ASSERT_TRUE(prefs->unreadableKeys().isEmpty());
        const auto read = prefs->distinctStrings(QStringLiteral("set"));
        ASSERT_EQ(read.has_value(), c.strings.has_value());
        if (read) {
            EXPECT_EQ(read->distinct, *c.strings);
            EXPECT_EQ(read->onlyStrings, c.onlyStrings);
        }
    }
    TempPreferences prefs;
    prefs->set(QStringLiteral("set"), QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(prefs->distinctStrings(QStringLiteral("set"))->distinct, (QStringList{"b", "a"}));
    EXPECT_FALSE(prefs->distinctStrings(QStringLiteral("absent")));
    prefs->registerDefault(QStringLiteral("absent"), QStringList{QStringLiteral("d")});
    EXPECT_EQ(prefs->distinctStrings(QStringLiteral("absent"))->distinct, QStringList{"d"});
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

// A write that cannot complete (a full disk; here a file size limit below the new
// file's size) leaves the file as it was, byte for byte, and is reported once; a
// later write that fits stores every value.
TEST(PreferencesDomain, AWriteThatCannotCompleteLeavesTheFileAndIsReportedOnce)
{
    QTemporaryDir dir;
    {
        PreferencesDomain domain(dir.path());
        domain.set(QStringLiteral("theme"), QStringLiteral("dark"));
        domain.set(QStringLiteral("count"), 3);
        ASSERT_TRUE(domain.flush());
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
    const QByteArray before = readFile(path);
    const QByteArray note(4096, 'n');
    const std::optional<int> code = exitCodeOfChild([&] {
        PreferencesDomain domain(dir.path());
        QSignalSpy failed(&domain, &PreferencesDomain::storingFailed);
        QSignalSpy recovered(&domain, &PreferencesDomain::storingRecovered);
        if (!limitFileSize(rlim_t(before.size() + 64)))
            return 10;
        domain.set(QStringLiteral("note"), note);
        if (domain.flush())
            return 1; // reported as stored
        domain.set(QStringLiteral("count"), 4);
        if (domain.flush())
            return 2;
        if (failed.size() != 1 || !failed.at(0).at(0).toBool())
            return 3; // not reported once, as a full disk
        if (readFile(path) != before)
            return 4; // the file changed
        if (!limitFileSize(RLIM_INFINITY))
            return 10;
        if (!domain.flush() || recovered.size() != 1 || failed.size() != 1)
            return 5; // not stored once there is room again
        return 0;
    });
    EXPECT_EQ(code, 0) << "the child's exit code; none: it hung or crashed";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("preferences.json")});
    const auto stored = PreferencesDomain::decode(readFile(path));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("note")).toByteArray(), note);
    EXPECT_EQ(stored->value(QStringLiteral("count")).toLongLong(), 4);
    EXPECT_EQ(stored->value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
}

// A change the disk refused (a full disk; here a file size limit) is written
// again once there is room, with no later change, flush or quit: a kill from
// then on finds it in the file.
TEST(PreferencesDomain, ARefusedChangeIsWrittenOnceThereIsRoom)
{
    TempPreferences prefs;
    prefs->set(QStringLiteral("theme"), QStringLiteral("dark"));
    ASSERT_TRUE(prefs->flush());
    const QString path = prefs->filePath();
    const QByteArray before = readFile(path);
    QSignalSpy failed(&*prefs, &PreferencesDomain::storingFailed);
    QSignalSpy recovered(&*prefs, &PreferencesDomain::storingRecovered);
    const QByteArray completed(4096, 'c'); // a todo list with a completion in it
    {
        struct FileSizeLimit { // this process's, lifted at the end whatever happens
            explicit FileSizeLimit(rlim_t bytes) { limitFileSize(bytes); }
            ~FileSizeLimit() { limitFileSize(RLIM_INFINITY); }
        } limit(rlim_t(before.size() + 64));
        prefs->set(QStringLiteral("todos"), completed);
        ASSERT_TRUE(spinUntil([&] { return failed.size() == 1; }));
        EXPECT_EQ(readFile(path), before);
    }
    // Room again; nothing else happens in the program.
    const auto stored = [&] {
        const auto values = PreferencesDomain::decode(readFile(path));
        return values && values->value(QStringLiteral("todos")).toByteArray() == completed;
    };
    EXPECT_TRUE(spinUntil(stored, 4 * PreferencesDomain::kRetryIntervalMs));
    EXPECT_TRUE(spinUntil([&] { return recovered.size() == 1; }));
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

// A file some of whose values do not decode: the others are read, the file is
// kept as it was under a name beside it (also when it is a link, also when it
// lies on another file system), nothing is written until something changes, and
// then the copy stays as it was while the file holds what was read and the change.
TEST(PreferencesDomain, ValuesThatDoNotDecodeAreLeftOutAndTheFileIsKeptAside)
{
    const QByteArray todos = largeBase64(6000);
    const QByteArray file =
        preferencesFile(R"("tulnar.theme":{"string":"dark"},"tulnar.quickNote":{"int":"notanumber"},)"
                        R"("tulnar.todos":{"data":")" +
                        todos + R"("},"tulnar.rate":{"double":"fast"})");
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/corvane-prefs-XXXXXX")); // another file system
    struct Case {
        const char *what;
        // Places the file; returns the path it was written to.
        std::function<QString(const QString &path, const QString &folder)> place;
    };
    const Case cases[] = {
        {"a file", [&](const QString &path, const QString &) { return writeFile(path, file) ? path : QString(); }},
        {"a link to a file",
         [&](const QString &path, const QString &folder) {
             const QString target = QDir(folder).filePath(QStringLiteral("dotfiles/corvane.json"));
             return QDir(folder).mkdir(QStringLiteral("dotfiles")) && writeFile(target, file) &&
                            QFile::link(QStringLiteral("dotfiles/corvane.json"), path)
                        ? target
                        : QString();
         }},
        {"a link to a file on another file system",
         [&](const QString &path, const QString &) {
             const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("corvane.json"));
             return elsewhere.isValid() && writeFile(target, file) && QFile::link(target, path) ? target : QString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
        const QString written = c.place(path, dir.path());
        ASSERT_FALSE(written.isEmpty());
        const QString linkTarget = QFile::symLinkTarget(path);
        {
            PreferencesDomain domain(dir.path());
            EXPECT_EQ(domain.unreadableKeys(),
                      (QStringList{QStringLiteral("tulnar.quickNote"), QStringLiteral("tulnar.rate")}));
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.theme")).toString(), QStringLiteral("dark"));
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.todos")).toByteArray(), QByteArray::fromBase64(todos));
            EXPECT_FALSE(domain.contains(QStringLiteral("tulnar.quickNote")));
            const QString copy = domain.quarantinedFile();
            EXPECT_TRUE(copy.startsWith(path + QStringLiteral(".unreadable-"))) << copy.toStdString();
            EXPECT_EQ(readFile(copy), file);
            drainEvents();
            EXPECT_EQ(readFile(written), file) << "written back at the start";

            domain.set(QStringLiteral("tulnar.fresh"), true);
            ASSERT_TRUE(domain.flush());
            EXPECT_EQ(readFile(copy), file);
            EXPECT_EQ(QFile::symLinkTarget(path), linkTarget);
            const auto stored = PreferencesDomain::decode(readFile(written));
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->keys().size(), 3);
            EXPECT_EQ(stored->value(QStringLiteral("tulnar.todos")).toByteArray(), QByteArray::fromBase64(todos));
            EXPECT_TRUE(stored->value(QStringLiteral("tulnar.fresh")).toBool());
        }
        PreferencesDomain again(dir.path());
        EXPECT_TRUE(again.unreadableKeys().isEmpty());
        EXPECT_TRUE(again.quarantinedFile().isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files).size(), 1);
    }
}

// One value that does not read costs only itself, whatever makes it so, also
// what stops a parse of the whole file (bytes that are not UTF-8, a number out
// of range, nesting too deep): the others read as written, large data kept as
// text included, and the file as it was is kept beside it.
TEST(PreferencesDomain, OneValueThatDoesNotReadCostsOnlyItself)
{
    const QByteArray big = largeBase64(6000);
    const QByteArray good = R"("tulnar.theme":{"string":"dark \u00e9"},"tulnar.count":{"int":"7"},)"
                            R"("tulnar.todos":{"data":")" +
                            big + R"("},"tulnar.list":{"array":[{"string":"a"},{"bool":true}]})";
    struct Case {
        const char *what;
        QByteArray entry; // beside the good ones
        QString key;      // as the unreadable keys name it
    };
    const Case cases[] = {
        {"a string that is not UTF-8", "\"tulnar.bounceLevel\":{\"string\":\"bad \xff\xfe\"}",
         QStringLiteral("tulnar.bounceLevel")},
        {"a cut sequence in an array", "\"tulnar.names\":{\"array\":[{\"string\":\"\xe4\xb8\"}]}",
         QStringLiteral("tulnar.names")},
        {"a key that is not UTF-8", "\"tulnar.\xc3(\":{\"bool\":true}", QStringLiteral("tulnar.\ufffd(")},
        {"a number out of range", "\"tulnar.hoverDelay\":{\"double\":1e999}", QStringLiteral("tulnar.hoverDelay")},
        {"an integer out of range", "\"tulnar.sleepHour\":{\"int\":\"99999999999999999999\"}",
         QStringLiteral("tulnar.sleepHour")},
        {"a wrong kind", "\"tulnar.showLyrics\":{\"bool\":\"yes\"}", QStringLiteral("tulnar.showLyrics")},
        {"nesting too deep", "\"tulnar.deep\":" + QByteArray(2000, '[') + QByteArray(2000, ']'),
         QStringLiteral("tulnar.deep")},
        {"a literal that is none", "\"tulnar.x\":{\"bool\":tru}", QStringLiteral("tulnar.x")},
        {"a wrong kind at the end of a long array",
         "\"tulnar.severeWeatherTypes\":{\"array\":[" + QByteArray("{\"string\":\"rain\"},").repeated(10000) +
             "{\"string\":1}]}",
         QStringLiteral("tulnar.severeWeatherTypes")},
    };
    for (const Case &c : cases) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (first ? ", first" : ", last"));
            const QByteArray file = preferencesFile(first ? c.entry + ',' + good : good + ',' + c.entry);
            QTemporaryDir dir;
            const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
            ASSERT_TRUE(writeFile(path, file));
            PreferencesDomain domain(dir.path());
            EXPECT_EQ(domain.unreadableKeys(), QStringList{c.key});
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.theme")).toString(), QStringLiteral("dark é"));
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.count")), QVariant(qint64(7)));
            EXPECT_TRUE(domain.storedValue(QStringLiteral("tulnar.todos")).encoded()) << "large data decoded at load";
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.todos")).toByteArray(), QByteArray::fromBase64(big));
            EXPECT_EQ(domain.object(QStringLiteral("tulnar.list")), QVariant(QVariantList{QStringLiteral("a"), true}));
            EXPECT_EQ(domain.storedKeys().size(), 4);
            EXPECT_EQ(readFile(domain.quarantinedFile()), file);
            drainEvents();
            EXPECT_EQ(readFile(path), file) << "written back without a change";
            domain.set(QStringLiteral("tulnar.count"), 8);
            ASSERT_TRUE(domain.flush());
            const auto stored = PreferencesDomain::decode(readFile(path));
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->size(), 4);
            EXPECT_EQ(stored->value(QStringLiteral("tulnar.todos")).toByteArray(), QByteArray::fromBase64(big));
            EXPECT_EQ(readFile(domain.quarantinedFile()), file);
        }
    }
    // The frame itself must read: bytes that are not UTF-8 outside the values'
    // entries, or a document cut short, still set the whole file aside.
    for (const QByteArray &frame : {QByteArray("{\"version\":1,\"values\":{\"a\":{\"bool\":true}}} \xff"),
                                    QByteArray("{\"version\":1,\"values\":{\"a\":{\"string\":\"\xff\"}}"),
                                    QByteArray("{\"version\":\"\xff\",\"values\":{\"a\":{\"bool\":true}}}")}) {
        QTemporaryDir dir;
        ASSERT_TRUE(writeFile(QDir(dir.path()).filePath(QStringLiteral("preferences.json")), frame));
        PreferencesDomain domain(dir.path());
        EXPECT_TRUE(domain.storedKeys().isEmpty()) << frame.toStdString();
        EXPECT_EQ(readFile(domain.quarantinedFile()), frame);
    }
}

// A file that keeps an unreadable value and cannot be replaced (a link into a
// read-only store of dotfiles, a full disk; here a file size limit) is kept
// aside once, not once per start; every copy kept is the owner's alone, also
// one that could be a second name of the file, and the file itself keeps its mode.
TEST(PreferencesDomain, AFileThatCannotBeReplacedIsKeptAsideOncePerContent)
{
    const QByteArray file = preferencesFile(R"("tulnar.theme":{"string":"dark"},"tulnar.bounceLevel":{"int":"x"})");
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/corvane-prefs-XXXXXX")); // another file system
    struct Case {
        const char *what;
        mode_t mode;
        bool onAnotherFileSystem;
    };
    const Case cases[] = {
        {"an owner-only file", 0600, false},
        {"a file others may read", 0644, false},
        {"a link to a file others may read on another file system", 0644, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
        const QString target =
            c.onAnotherFileSystem ? QDir(elsewhere.path()).filePath(QStringLiteral("corvane.json")) : path;
        ASSERT_TRUE(writeFile(target, file));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
        if (c.onAnotherFileSystem) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        const std::optional<int> code = exitCodeOfChild([&] {
            if (!limitFileSize(rlim_t(file.size() + 16)))
                return 10;
            for (int start = 0; start < 30; ++start) {
                PreferencesDomain domain(dir.path());
                if (domain.unreadableKeys() != QStringList{QStringLiteral("tulnar.bounceLevel")})
                    return 1;
                domain.set(QStringLiteral("tulnar.note"), QString(4096, QLatin1Char('n')));
                if (domain.flush())
                    return 2; // the write was not refused
            }
            return 0;
        });
        ASSERT_EQ(code, 0) << "the child's exit code; none: it hung or crashed";
        const QStringList kept =
            QDir(dir.path()).entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        const QString copy = QDir(dir.path()).filePath(kept.first());
        EXPECT_EQ(readFile(copy), file);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(readFile(target), file);
    }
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

// A writer killed inside a write leaves either the older complete file or the
// newer one, never a torn file, and the next start reads it. The kills are aimed
// at the file's replacement: as its temporary file appears (the new state is
// being written: the old one must be found) and as it is renamed into place.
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
    const auto temporaries = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("preferences.json.tmp-*")}, QDir::Files | QDir::Hidden);
    };
    const KillMidWrite::Summary summary = KillMidWrite::run(
        dir.path(), kRounds,
        [&](const KillMidWrite::Round &round) -> std::optional<qint64> {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
            const bool replacing = !temporaries().isEmpty();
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
            // Killed before the new file was renamed into place: the old state,
            // and the start removed the cut temporary file.
            if (replacing) {
                EXPECT_EQ(counter, round.lastDone) << "round " << round.number;
            }
            EXPECT_TRUE(temporaries().isEmpty()) << "round " << round.number;
            return counter;
        },
        100, KillMidWrite::Aim{QStringLiteral("preferences.json")});
    EXPECT_EQ(summary.rounds, kRounds);
    // Kills that never land inside a write would prove nothing.
    EXPECT_GE(summary.killedMidWrite, kRounds / 2);
}

} // namespace
