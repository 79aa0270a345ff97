#include "Platform/Calendars/ReminderSeenRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Place = ReminderSeenRecord::Place;

// Whatever a record file holds, it reads as a record: what does not read is
// left out, entry by entry, and proves nothing.
TEST(ReminderSeenRecord, ADamagedOrHostileRecordReadsAsWhatOfItReads)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList kept;
    } cases[] = {
        {"garbage", QByteArray("\x00\xff{not json", 11), {}},
        {"an array", "[\"a\",\"b\"]", {}},
        {"nested without end", deep, {}},
        {"cut off", R"({"version":2,"reminders":{"a":{"folder":"work","file":"a.ics","devi)", {}},
        {"an earlier version", R"({"a":"work","b":"home"})", {"a", "b"}},
        {"an earlier version with odd values", R"({"a":"work","b":7,"c":null,"d":["x"],"e":"..","f":"x/y","":"work"})",
         {"a"}},
        {"entries short of a field or with paths in names",
         R"({"version":2,"reminders":{"a":{"folder":"work","file":"a.ics","device":"1","inode":"2"},)"
         R"("b":{"folder":"work","file":"b.ics","device":"1"},"c":{"folder":"../up","file":"c.ics","device":"1","inode":"2"},)"
         R"("d":{"folder":"work","file":"x/d.ics","device":"1","inode":"2"},"e":{"folder":"work","file":"e.ics","device":"-1","inode":"2"}}})",
         {"a"}},
    };
    for (const auto &c : cases) {
        const ReminderSeenRecord record = ReminderSeenRecord::fromJson(c.bytes);
        QStringList kept;
        for (const char *id : {"a", "b", "c", "d", "e", "f"})
            if (record.place(QString::fromLatin1(id)))
                kept << QString::fromLatin1(id);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(record.size(), c.kept.size()) << c.what;
    }
    const ReminderSeenRecord earlier = ReminderSeenRecord::fromJson(R"({"a":"work"})");
    EXPECT_EQ(earlier.place(QStringLiteral("a")), (Place{QStringLiteral("work"), {}, std::nullopt}));
}

TEST(ReminderSeenRecord, WhatIsWrittenReadsBackTheSame)
{
    ReminderSeenRecord record;
    record.insert(QStringLiteral("a"), {QStringLiteral("工作"), QStringLiteral("a.ics"),
                                        FolderIdentity{18446744073709551615ULL, 9007199254740993ULL}});
    record.insert(QStringLiteral("b"), {QStringLiteral("home"), {}, std::nullopt}); // as an earlier version had it
    const ReminderSeenRecord back = ReminderSeenRecord::fromJson(record.toJson());
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(back.place(QStringLiteral("a")), record.place(QStringLiteral("a")));
    EXPECT_EQ(back.place(QStringLiteral("b")), record.place(QStringLiteral("b")));
}

class SeenRootFixture : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root = tmp.path();

    QString list(const QString &name)
    {
        const QString path = QDir(root).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Place seenIn(const QString &folder, const QString &file)
    {
        return {folder, file, ReminderSeenRecord::identify(QDir(root).filePath(folder))};
    }
};

// Only the very file missing from the very folder that held it proves a
// deletion. Everything else not found is stranded: kept, told, never deleted.
TEST_F(SeenRootFixture, OnlyTheItemFileMissingFromTheSameFolderProvesADeletion)
{
    const QString work = list(QStringLiteral("work"));
    list(QStringLiteral("corvane"));
    const Place inWork = seenIn(QStringLiteral("work"), QStringLiteral("x.ics"));
    const Place inCorvane = seenIn(QStringLiteral("corvane"), QStringLiteral("x.ics"));
    touch(QDir(work).filePath(QStringLiteral("other.ics")));

    using Setup = std::function<void()>;
    const struct {
        const char *what;
        Place place;
        Setup setup;
        bool gone;
    } cases[] = {
        {"its file gone from its folder", inWork, [] {}, true},
        {"its file still there, holding something else", inWork,
         [&] { touch(QDir(work).filePath(QStringLiteral("x.ics"))); }, false},
        {"its folder gone", seenIn(QStringLiteral("gone"), QStringLiteral("x.ics")), [] {}, false},
        {"another folder of that name in its place (an empty mount point)", inWork,
         [&] {
             // The old folder is moved aside, not removed: while it lives, the
             // new one cannot be given its inode (a removed one's may be
             // handed out again at once, whatever else is made between).
             ASSERT_TRUE(QDir(root).rename(QStringLiteral("work"), QStringLiteral("work-covered")));
             list(QStringLiteral("work"));
         },
         false},
        {"an earlier version's record: the folder's name alone", Place{QStringLiteral("corvane"), {}, std::nullopt},
         [] {}, false},
        {"a record naming a folder it was never in, with no identity", Place{QStringLiteral("corvane"),
                                                                             QStringLiteral("x.ics"), std::nullopt},
         [] {}, false},
        {"the right folder, the file gone", inCorvane, [] {}, true},
    };
    for (const auto &c : cases) {
        c.setup();
        ReminderSeenRecord record;
        record.insert(QStringLiteral("x"), c.place);
        // Read back from its file, as after a restart.
        record = ReminderSeenRecord::fromJson(record.toJson());
        const ReminderSeenRecord::Verdict incomplete = record.compare(root, {}, false);
        EXPECT_TRUE(incomplete.gone.isEmpty() && incomplete.stranded.isEmpty()) << c.what;
        bool changed = false;
        const ReminderSeenRecord::Verdict verdict = record.compare(root, {}, true, &changed);
        EXPECT_EQ(verdict.gone, c.gone ? QStringList{QStringLiteral("x")} : QStringList()) << c.what;
        EXPECT_EQ(verdict.stranded, c.gone ? QStringList() : QStringList{QStringLiteral("x")}) << c.what;
        // Told once: the gone leave the record, the stranded stay in it.
        EXPECT_EQ(changed, c.gone) << c.what;
        EXPECT_EQ(record.isEmpty(), c.gone) << c.what;
        QFile::remove(QDir(work).filePath(QStringLiteral("x.ics")));
    }
}

// A reminder found again, anywhere, is where it is now: an earlier version's
// entry takes the file and the folder's identity, and is no longer stranded.
TEST_F(SeenRootFixture, AReminderFoundTakesItsPlaceNow)
{
    list(QStringLiteral("home"));
    ReminderSeenRecord record = ReminderSeenRecord::fromJson(R"({"a":"work"})");
    const Place now = seenIn(QStringLiteral("home"), QStringLiteral("a.ics"));
    bool changed = false;
    const ReminderSeenRecord::Verdict verdict = record.compare(root, {{QStringLiteral("a"), now}}, true, &changed);
    EXPECT_TRUE(verdict.gone.isEmpty() && verdict.stranded.isEmpty());
    EXPECT_TRUE(changed);
    EXPECT_EQ(record.place(QStringLiteral("a")), now);
    record.compare(root, {{QStringLiteral("a"), now}}, true, &changed);
    EXPECT_FALSE(changed);
}

} // namespace
