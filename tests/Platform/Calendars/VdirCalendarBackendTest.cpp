#include "Platform/Calendars/VdirCalendarBackend.h"

#include "Platform/Files/AtomicFile.h"

#include "support/CapturedSystemLog.h"
#include "support/ChildProcess.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libical/ical.h>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

class VdirFixture : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root = tmp.filePath(QStringLiteral("calendars"));
    VdirCalendarBackend backend{root};

    QString makeList(const QString &folder, const QString &displayName = {})
    {
        const QString path = QDir(root).filePath(folder);
        QDir().mkpath(path);
        if (!displayName.isEmpty()) {
            QFile f(QDir(path).filePath(QStringLiteral("displayname")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(displayName.toUtf8() + "\n");
        }
        return path;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList icsFiles()
    {
        QStringList out;
        for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &f : QDir(QDir(root).filePath(folder)).entryList(QDir::Files))
                out << folder + QLatin1Char('/') + f;
        return out;
    }
};

TEST_F(VdirFixture, AccessFollowsTheRootAndARequestCreatesAPrivateDefaultList)
{
    EXPECT_EQ(backend.access(), CalendarAccess::notDetermined);
    EXPECT_TRUE(backend.scan().listTitles.isEmpty());
    ASSERT_TRUE(backend.requestAccess());
    EXPECT_EQ(backend.access(), CalendarAccess::authorized);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_EQ(snapshot.listTitles, QStringList{VdirCalendarBackend::kDefaultTitle});
    EXPECT_EQ(snapshot.defaultListTitle, VdirCalendarBackend::kDefaultTitle);
}

TEST_F(VdirFixture, ARootWithoutWriteOrReadPermissionIsRestrictedOrDenied)
{
    ASSERT_TRUE(backend.requestAccess());
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind the superuser";
    ::chmod(QFile::encodeName(root).constData(), 0500);
    EXPECT_EQ(backend.access(), CalendarAccess::restricted);
    ::chmod(QFile::encodeName(root).constData(), 0000);
    EXPECT_EQ(backend.access(), CalendarAccess::denied);
    ::chmod(QFile::encodeName(root).constData(), 0700);
}

TEST_F(VdirFixture, AFileWhereTheRootBelongsIsNoFolder)
{
    writeFile(root, "not a folder");
    EXPECT_EQ(backend.access(), CalendarAccess::notAFolder);
    EXPECT_FALSE(backend.requestAccess());
    EXPECT_EQ(readFile(root), "not a folder");
}

TEST_F(VdirFixture, ListsAreTitledByDisplayNameElseFolderName)
{
    makeList(QStringLiteral("b-work"), QStringLiteral("工作"));
    makeList(QStringLiteral("a-home"));
    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_EQ(snapshot.listTitles, (QStringList{QStringLiteral("a-home"), QStringLiteral("工作")}));
    EXPECT_TRUE(snapshot.complete);
}

TEST_F(VdirFixture, RemindersReadBackWithTheFieldsWritten)
{
    makeList(QStringLiteral("home"), QStringLiteral("家"));
    makeList(QStringLiteral("work"), QStringLiteral("工作"));
    const QList<ReminderRecord> cases = {
        {{}, QStringLiteral("工作"), QStringLiteral("交报告"), false, 1, CalendarDue{QDate(2026, 3, 5), 9 * 60 + 30}},
        {{},
         QStringLiteral("家"),
         QStringLiteral("买菜 🥬"),
         false,
         0,
         CalendarDue{QDate(2026, 3, 6), std::nullopt}},
        {{}, QStringLiteral("家"), QStringLiteral("done"), true, 5, std::nullopt},
    };
    QStringList ids;
    for (const ReminderRecord &r : cases) {
        const std::optional<QString> id = backend.createReminder(r);
        ASSERT_TRUE(id);
        ids << *id;
    }
    for (const QString &file : icsFiles()) {
        if (file.endsWith(QStringLiteral("/displayname")))
            continue;
        EXPECT_TRUE(file.endsWith(QStringLiteral(".ics")) && ids.contains(QFileInfo(file).completeBaseName()))
            << file.toStdString();
    }

    VdirCalendarBackend fresh(root);
    const CalendarSnapshot snapshot = fresh.scan();
    ASSERT_EQ(snapshot.reminders.size(), 3);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        ReminderRecord expected = cases[i];
        expected.identifier = ids[i];
        EXPECT_EQ(fresh.reminder(ids[i]), expected) << i;
    }
    // Floating due times: no time zone on a reminder's day.
    const QByteArray work = readFile(QDir(root).filePath(QStringLiteral("work/") + ids[0] + QStringLiteral(".ics")));
    EXPECT_TRUE(work.contains("DUE:20260305T093000\r\n")) << work.toStdString();
}

TEST_F(VdirFixture, AnEditKeepsUnknownPropertiesAndComponentsAndFindsTheItemByUid)
{
    const QString list = makeList(QStringLiteral("home"));
    // A foreign file whose name is not its UID, and whose UID is not a file name.
    const QString path = QDir(list).filePath(QStringLiteral("foreign.ics"));
    writeFile(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nX-WR-CALNAME:Mine\r\n"
                    "BEGIN:VTODO\r\nUID:../../escape/uid\r\nSUMMARY:Old\r\nDESCRIPTION:keep me\r\n"
                    "CATEGORIES:home,errands\r\nX-OTHER-APP-FLAG:42\r\nDUE;VALUE=DATE:20260301\r\n"
                    "BEGIN:X-INSIDE\r\nX-DEEP:2\r\nEND:X-INSIDE\r\n"
                    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:ring\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                    "END:VTODO\r\n"
                    "BEGIN:X-OTHER-THING\r\nX-INNER:1\r\nEND:X-OTHER-THING\r\n"
                    "END:VCALENDAR\r\n");
    const CalendarSnapshot snapshot = backend.scan();
    ASSERT_EQ(snapshot.reminders.size(), 1);
    ReminderRecord r = snapshot.reminders.first();
    EXPECT_EQ(r.identifier, QStringLiteral("../../escape/uid"));
    r.title = QStringLiteral("New");
    r.isCompleted = true;
    r.priority = 1;
    r.due.reset();
    ASSERT_TRUE(backend.updateReminder(r));

    EXPECT_EQ(icsFiles(), QStringList{QStringLiteral("home/foreign.ics")});
    const QByteArray written = readFile(path);
    for (const char *kept : {"X-WR-CALNAME:Mine", "DESCRIPTION:keep me", "home", "errands", "X-OTHER-APP-FLAG:42",
                             "BEGIN:VALARM", "TRIGGER:-PT15M", "BEGIN:X-OTHER-THING", "X-INNER:1",
                             "PRODID:-//Other//EN", "BEGIN:X-INSIDE\r\nX-DEEP:2\r\nEND:X-INSIDE\r\nBEGIN:VALARM"})
        EXPECT_TRUE(written.contains(kept)) << kept << "\n" << written.toStdString();
    EXPECT_TRUE(written.contains("STATUS:COMPLETED"));
    EXPECT_FALSE(written.contains("DUE"));
    EXPECT_EQ(backend.reminder(r.identifier), r);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("escape"))));
}

TEST_F(VdirFixture, AnUnchangedUpdateWritesNothing)
{
    makeList(QStringLiteral("home"));
    const std::optional<QString> id =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("a"), false, 0, std::nullopt});
    ASSERT_TRUE(id);
    const QString path = QDir(root).filePath(QStringLiteral("home/") + *id + QStringLiteral(".ics"));
    const QByteArray before = readFile(path);
    ::utime(QFile::encodeName(path).constData(), nullptr);
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    const auto mtime = st.st_mtim;
    ReminderRecord same = *backend.reminder(*id);
    ASSERT_TRUE(backend.updateReminder(same));
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, mtime.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, mtime.tv_nsec);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(VdirFixture, AMalformedFileIsSkippedAndNeverWritten)
{
    const QString list = makeList(QStringLiteral("home"));
    const QByteArray broken = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:x1\r\nDUE:not-a-date\r\nSUMMARY:half";
    const QString path = QDir(list).filePath(QStringLiteral("broken.ics"));
    writeFile(path, broken);
    writeFile(QDir(list).filePath(QStringLiteral("garbage.ics")), "\x00\x01 not a calendar");
    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_FALSE(snapshot.complete);
    EXPECT_TRUE(snapshot.reminders.isEmpty());
    EXPECT_FALSE(backend.reminder(QStringLiteral("x1")));
    EXPECT_FALSE(backend.updateReminder(
        {QStringLiteral("x1"), QStringLiteral("home"), QStringLiteral("y"), true, 0, std::nullopt}));
    EXPECT_FALSE(backend.removeItem(QStringLiteral("x1")));
    EXPECT_EQ(readFile(path), broken);

    // libical reads a blank value as an error: a blank title is written as none.
    const std::optional<QString> blank =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("  "), false, 0, std::nullopt});
    ASSERT_TRUE(blank);
    VdirCalendarBackend fresh(root);
    EXPECT_EQ(fresh.scan().reminders.size(), 1);
    EXPECT_EQ(fresh.reminder(*blank)->title, QString());
}

TEST_F(VdirFixture, EventsCarryTheirZoneOrAreAllDayAndCanBeRenamedAndRemoved)
{
    ScopedTimeZone zone("Europe/Berlin");
    makeList(QStringLiteral("cal"), QStringLiteral("日历"));
    const QDateTime start(QDate(2026, 3, 5), QTime(9, 0));
    const std::optional<QString> timed =
        backend.createEvent({{}, QStringLiteral("日历"), QStringLiteral("开会"), false, start, start.addSecs(3600)});
    const std::optional<QString> allDay =
        backend.createEvent({{}, QStringLiteral("日历"), QStringLiteral("假期"), true, start, start.addDays(1)});
    ASSERT_TRUE(timed && allDay);

    const QByteArray ics = readFile(QDir(root).filePath(QStringLiteral("cal/") + *timed + QStringLiteral(".ics")));
    EXPECT_TRUE(ics.contains("BEGIN:VTIMEZONE")) << ics.toStdString();
    EXPECT_TRUE(ics.contains("DTSTART;TZID=Europe/Berlin:20260305T090000")) << ics.toStdString();
    EXPECT_TRUE(ics.contains("TZID:Europe/Berlin")) << ics.toStdString();

    VdirCalendarBackend fresh(root);
    const CalendarSnapshot snapshot = fresh.scan();
    ASSERT_EQ(snapshot.events.size(), 2);
    const std::optional<EventRecord> readTimed = fresh.event(*timed);
    ASSERT_TRUE(readTimed);
    EXPECT_EQ(readTimed->start.toSecsSinceEpoch(), start.toSecsSinceEpoch());
    EXPECT_EQ(readTimed->end.toSecsSinceEpoch(), start.addSecs(3600).toSecsSinceEpoch());
    EXPECT_FALSE(readTimed->allDay);
    const std::optional<EventRecord> readAllDay = fresh.event(*allDay);
    ASSERT_TRUE(readAllDay);
    EXPECT_TRUE(readAllDay->allDay);
    EXPECT_EQ(readAllDay->start.date(), QDate(2026, 3, 5));
    EXPECT_EQ(readAllDay->end.date(), QDate(2026, 3, 6));

    ASSERT_TRUE(fresh.renameEvent(*timed, QStringLiteral("✓ 开会")));
    EXPECT_EQ(fresh.event(*timed)->title, QStringLiteral("✓ 开会"));
    ASSERT_TRUE(fresh.removeItem(*allDay));
    EXPECT_FALSE(fresh.event(*allDay));
    EXPECT_EQ(fresh.scan().events.size(), 1);
}

// libical reads the first three with complaints on stderr only, moving lines
// from the item to the calendar; written back, the item would lose them or no
// longer read. The others have a property so many times that changing one of
// them would hold the sync for minutes.
TEST_F(VdirFixture, FilesThatDoNotNestOrRepeatAPropertyAbsurdlyAreSkippedAndNeverWritten)
{
    const QString list = makeList(QStringLiteral("home"));
    const QByteArray item = "BEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\n";
    const QByteArray cases[] = {
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item +
            "END:VTE\r\nDUE:20261216T045506Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VALARM\r\n" + item + "END:VTODO\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item + "END:VTODO\r\nEND:VCALENDAR\r\nSUMMARY:after the end\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item + QByteArray("SUMMARY:milk\r\n").repeated(1000) +
            "END:VTODO\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item + QByteArray("CATEGORIES:x\r\n").repeated(1001) +
            "END:VTODO\r\nEND:VCALENDAR\r\n",
    };
    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    for (const QByteArray &ics : cases) {
        writeFile(path, ics);
        const CalendarSnapshot snapshot = backend.scan();
        EXPECT_FALSE(snapshot.complete) << ics.left(300).constData();
        EXPECT_TRUE(snapshot.reminders.isEmpty()) << ics.left(300).constData();
        EXPECT_FALSE(backend.updateReminder(
            {QStringLiteral("x1"), QStringLiteral("home"), QStringLiteral("y"), true, 0, std::nullopt}));
        EXPECT_EQ(readFile(path), ics);
    }

    // A thousand of one name is still read, and changed.
    const QByteArray many = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item + QByteArray("SUMMARY:milk\r\n").repeated(999) +
                            "END:VTODO\r\nEND:VCALENDAR\r\n";
    writeFile(path, many);
    EXPECT_TRUE(backend.scan().complete);
    ASSERT_TRUE(backend.updateReminder(
        {QStringLiteral("x1"), QStringLiteral("home"), QStringLiteral("bread"), true, 0, std::nullopt}));
    EXPECT_EQ(backend.reminder(QStringLiteral("x1"))->title, QStringLiteral("bread"));
    EXPECT_FALSE(readFile(path).contains("SUMMARY:milk"));
}

// A damaged value of a property we do not read (libical would take it as a
// date it then writes and refuses to read: month 52) does not stop an edit and
// stays as it was.
TEST_F(VdirFixture, ADamagedPropertyWeDoNotReadStaysAsItWasThroughAnEdit)
{
    const QString list = makeList(QStringLiteral("home"));
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\n"
                           "CREATED;VALUE=DATE-TIME:2045522Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    writeFile(path, ics);
    ASSERT_EQ(backend.scan().reminders.size(), 1);
    std::optional<ReminderRecord> reminder = backend.reminder(QStringLiteral("x1"));
    ASSERT_TRUE(reminder);
    reminder->title = QStringLiteral("bread");
    EXPECT_TRUE(backend.updateReminder(*reminder));
    EXPECT_TRUE(readFile(path).contains("\r\nCREATED;VALUE=DATE-TIME:2045522Z\r\n"));
    EXPECT_EQ(backend.reminder(QStringLiteral("x1"))->title, QStringLiteral("bread"));
}

// A due time in a zone libical does not know is read as the wall clock. When
// the zone's name is not text (bytes no encoding reads), libical cannot write
// that name back as it stands: a moved due time is then written as the wall
// clock it was read as, not under a changed name another zone might answer to.
TEST_F(VdirFixture, ADueTimeInAZoneNamedWithBrokenBytesMovesAsTheWallClockItWasReadAs)
{
    ScopedTimeZone zone("Asia/Shanghai");
    const QString list = makeList(QStringLiteral("home"));
    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    for (const QByteArray &name : {QByteArray("America/New_York\xff\xff"), QByteArray("\xe4\xb8\xad\xe5\x9b\xbd")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        writeFile(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\nDUE;TZID=" + name +
                            ":20261220T093000\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        std::optional<ReminderRecord> reminder = backend.reminder(QStringLiteral("x1"));
        ASSERT_TRUE(reminder && reminder->due);
        EXPECT_EQ(*reminder->due, (CalendarDue{QDate(2026, 12, 20), 9 * 60 + 30}));
        reminder->due->date = reminder->due->date.addDays(1);
        ASSERT_TRUE(backend.updateReminder(*reminder));
        EXPECT_EQ(backend.reminder(QStringLiteral("x1")), reminder) << readFile(path).toStdString();
    }
    // A name that is text is kept as it stands.
    EXPECT_TRUE(readFile(path).contains("\r\nDUE;TZID=\xe4\xb8\xad\xe5\x9b\xbd:20261221T093000\r\n"));
}

// A file's content lines as it has them, folds included.
QStringList contentLines(const QByteArray &ics)
{
    static const QRegularExpression lineStart(QStringLiteral("(?<=\n)(?![ \t])"));
    return QString::fromUtf8(ics).split(lineStart, Qt::SkipEmptyParts);
}

// Files in shapes other programs write (empty TEXT, EXDATE, RDATE and X-
// values, links by URI and by UID, parameters with several values, a title with
// a leading blank, a UTC due time with seconds, an item without UID, a done
// item with its percentage) are read, and an edit of one item changes the lines
// of what it changes and the stamps, and no other line. A moved due time stays
// in its zone; completion, its time and the percentage done go together.
TEST_F(VdirFixture, FilesOfOtherProgramsReadAndKeepEveryOtherLineThroughAnEdit)
{
    ScopedTimeZone zone("Asia/Shanghai");
    const QString list = makeList(QStringLiteral("shapes"));
    const QDir fixtures(QStringLiteral(CORVANE_TEST_DATA_DIR "/calendar/vdir"));
    for (const QString &file : fixtures.entryList({QStringLiteral("*.ics")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(file), QDir(list).filePath(file)));

    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_TRUE(snapshot.complete);
    EXPECT_EQ(snapshot.events.size(), 2);
    EXPECT_EQ(snapshot.reminders.size(), 5); // the item without UID is not one
    const std::optional<ReminderRecord> rent = backend.reminder(QStringLiteral("utc-due-1"));
    ASSERT_TRUE(rent);
    EXPECT_EQ(rent->due, (CalendarDue{QDate(2026, 12, 20), 18 * 60 + 30}));
    EXPECT_EQ(rent->priority, 5);
    const std::optional<ReminderRecord> review = backend.reminder(QStringLiteral("links-1"));
    ASSERT_TRUE(review);
    EXPECT_EQ(review->due, (CalendarDue{QDate(2026, 12, 20), 22 * 60 + 30}));
    const std::optional<EventRecord> sync = backend.event(QStringLiteral("empty-values-1@example.com"));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->title, QStringLiteral("Team sync"));

    using Edit = std::function<void(ReminderRecord &)>;
    const Edit nextDay = [](ReminderRecord &r) { r.due->date = r.due->date.addDays(1); };
    const Edit toggle = [](ReminderRecord &r) { r.isCompleted = !r.isCompleted; };
    const struct {
        const char *file;
        const char *uid;
        bool isEvent;
        Edit edit; // none: a new title, "改过 " and the UID
        QStringList removed;
        QStringList added; // COMPLETED: now, stands as COMPLETED:now
    } cases[] = {
        {"empty-values.ics", "empty-values-1@example.com", true, {}, {"SUMMARY:Team sync"}, {}},
        {"empty-values.ics", "empty-values-2@example.com", true, {}, {"SUMMARY: Some other event"}, {}},
        {"utc-due.ics", "utc-due-1", false, {}, {"SUMMARY:Pay rent"}, {}},
        {"links.ics", "links-1", false, {}, {"SUMMARY:Review the draft"}, {}},
        {"links.ics", "links-parent", false, {}, {"SUMMARY: Parent task"}, {}},
        {"no-uid.ics", "no-uid-sibling", false, {}, {"SUMMARY:Known"}, {}},
        {"links.ics",
         "links-1",
         false,
         nextDay,
         {"DUE;TZID=America/New_York:20261220T093000"},
         {"DUE;TZID=America/New_York:20261221T093000"}},
        {"utc-due.ics",
         "utc-due-1",
         false,
         nextDay,
         {"DUE;VALUE=DATE-TIME:20261220T103045Z"},
         {"DUE:20261221T103000Z"}},
        {"utc-due.ics",
         "utc-due-1",
         false,
         toggle,
         {"STATUS:NEEDS-ACTION"},
         {"STATUS:COMPLETED", "COMPLETED:now", "PERCENT-COMPLETE:100"}},
        {"completed.ics",
         "completed-1",
         false,
         toggle,
         {"COMPLETED;VALUE=DATE-TIME:20261201T000008Z", "PERCENT-COMPLETE:100", "STATUS:COMPLETED"},
         {"STATUS:NEEDS-ACTION"}},
    };
    static const QRegularExpression stamps(QStringLiteral("^(DTSTAMP|LAST-MODIFIED)[;:]"));
    static const QRegularExpression completedNow(QStringLiteral("^COMPLETED:\\d{8}T\\d{6}Z\r\n$"));
    for (const auto &c : cases) {
        const QString uid = QString::fromLatin1(c.uid);
        const QString title = QStringLiteral("改过 ") + uid;
        const QString path = QDir(list).filePath(QString::fromLatin1(c.file));
        // Each edit on the file as it came, so the stamps of one edit are not taken for another's.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixtures.filePath(QString::fromLatin1(c.file)), path));
        const QStringList before = contentLines(readFile(path));
        const std::optional<ReminderRecord> reminder = backend.reminder(uid);
        const std::optional<EventRecord> event = backend.event(uid);
        ASSERT_TRUE(c.isEvent ? event.has_value() : reminder.has_value()) << c.uid;
        ReminderRecord changed = reminder.value_or(ReminderRecord{});
        EventRecord renamed = event.value_or(EventRecord{});
        QStringList expectedAdded = c.added;
        if (c.edit) {
            c.edit(changed);
        } else {
            changed.title = renamed.title = title;
            expectedAdded << QStringLiteral("SUMMARY:") + title;
        }
        if (c.isEvent)
            ASSERT_TRUE(backend.renameEvent(uid, title));
        else
            ASSERT_TRUE(backend.updateReminder(changed));
        const QStringList after = contentLines(readFile(path));

        QStringList removed = before;
        QStringList added;
        for (const QString &line : after) {
            if (!removed.removeOne(line))
                added << line;
        }
        // Every other line stays, in its place.
        QStringList kept = after;
        for (const QString &line : added)
            kept.removeOne(line);
        QStringList common = before;
        for (const QString &line : removed)
            common.removeOne(line);
        EXPECT_EQ(kept.join(QString()).toStdString(), common.join(QString()).toStdString()) << c.uid;

        const auto withoutStamps = [](QStringList lines) {
            lines.removeIf([](const QString &line) { return stamps.match(line).hasMatch(); });
            for (QString &line : lines)
                line = completedNow.match(line).hasMatch() ? QStringLiteral("COMPLETED:now") : line.chopped(2);
            lines.sort();
            return lines;
        };
        QStringList expectedRemoved = c.removed;
        expectedRemoved.sort();
        expectedAdded.sort();
        EXPECT_EQ(withoutStamps(removed), expectedRemoved) << c.uid;
        EXPECT_EQ(withoutStamps(added), expectedAdded) << c.uid;

        // The edited item reads back with the change and everything else as it was.
        if (c.isEvent)
            EXPECT_EQ(backend.event(uid), renamed) << c.uid;
        else
            EXPECT_EQ(backend.reminder(uid), changed) << c.uid;
    }
    EXPECT_TRUE(backend.scan().complete);
    EXPECT_EQ(backend.scan().reminders.size(), 5);
    const QByteArray links = readFile(QDir(list).filePath(QStringLiteral("links.ics")));
    for (const char *kept : {"DELEGATED-F\r\n ROM=\"mailto:x@example.com\",\"mailto:y@example.com\"",
                             "RELATED-TO;VALUE=UID;RELTYPE=PARENT:links-parent\r\n"})
        EXPECT_TRUE(links.contains(kept)) << kept;
    EXPECT_TRUE(readFile(QDir(list).filePath(QStringLiteral("utc-due.ics")))
                    .contains("\r\nDUE;VALUE=DATE-TIME:20261220T103045Z\r\n"));
}

// An edit that changes the due time writes that, in the form the old one had,
// and keeps the rest of the item.
TEST_F(VdirFixture, AChangedDueTimeIsWrittenWhereTheOldOneStood)
{
    ScopedTimeZone zone("Asia/Shanghai");
    const QString list = makeList(QStringLiteral("shapes"));
    const QString path = QDir(list).filePath(QStringLiteral("utc-due.ics"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_TEST_DATA_DIR "/calendar/vdir/utc-due.ics"), path));
    std::optional<ReminderRecord> rent = backend.reminder(QStringLiteral("utc-due-1"));
    ASSERT_TRUE(rent);
    rent->due = CalendarDue{QDate(2026, 12, 21), 9 * 60};
    rent->isCompleted = true;
    ASSERT_TRUE(backend.updateReminder(*rent));
    const QByteArray written = readFile(path);
    // In UTC as it was: 09:00 in Shanghai.
    EXPECT_TRUE(written.contains("\r\nDUE:20261221T010000Z\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("STATUS:COMPLETED")) << written.toStdString();
    for (const char *kept :
         {"\r\nDESCRIPTION:\r\nPRIORITY:5\r\n", "SUMMARY:Pay rent\r\nRDATE:\r\n", "CREATED:20261201T000003Z\r\n"})
        EXPECT_TRUE(written.contains(kept)) << kept << "\n" << written.toStdString();
    EXPECT_EQ(backend.reminder(QStringLiteral("utc-due-1")), rent);
}

TEST_F(VdirFixture, AFileOverTheSizeCapIsSkippedUnread)
{
    const QString list = makeList(QStringLiteral("home"));
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\nDESCRIPTION:";
    const QByteArray tail = "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    writeFile(path, head + QByteArray(VdirCalendarBackend::kMaxItemBytes - head.size() - tail.size(), 'a') + tail);
    EXPECT_EQ(backend.scan().reminders.size(), 1); // at the cap: read

    writeFile(path, head + QByteArray(VdirCalendarBackend::kMaxItemBytes - head.size() - tail.size() + 1, 'a') + tail);
    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_FALSE(snapshot.complete);
    EXPECT_TRUE(snapshot.reminders.isEmpty());
}

// Whatever stands where a list's title or the list of the reminders seen
// belongs, a scan neither waits on it nor reads it without end: the title is
// then the folder's name, and the seen list counts as empty.
TEST_F(VdirFixture, OddFilesWhereTitlesAndTheSeenListBelongAreNeitherWaitedOnNorReadWithoutEnd)
{
    using Place = std::function<bool(const QString &path)>;
    const Place fifo = [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const Place zero = [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); };
    const Place folder = [](const QString &path) { return QDir().mkdir(path); };
    const struct {
        const char *what;
        bool title; // else the seen list
        Place place;
    } cases[] = {
        {"a FIFO title", true, fifo},
        {"a title linked to /dev/zero", true, zero},
        {"a folder for a title", true, folder},
        {"a FIFO seen list", false, fifo},
        {"a seen list linked to a FIFO", false,
         [](const QString &path) {
             return ::mkfifo(QFile::encodeName(path + QStringLiteral(".fifo")).constData(), 0600) == 0 &&
                    QFile::link(path + QStringLiteral(".fifo"), path);
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const QString calendars = tmp.filePath(QString::number(i));
        const QString home = QDir(calendars).filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        VdirCalendarBackend odd(calendars);
        ASSERT_TRUE(c.place(c.title ? QDir(home).filePath(QStringLiteral("displayname")) : odd.seenPath())) << c.what;
        writeFile(QDir(home).filePath(QStringLiteral("milk.ics")),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:milk\r\nSUMMARY:buy milk\r\n"
                  "END:VTODO\r\nEND:VCALENDAR\r\n");
        const std::optional<int> code = exitCodeOfChild(
            [&] {
                const CalendarSnapshot snapshot = odd.scan();
                if (snapshot.listTitles != QStringList{QStringLiteral("home")} ||
                    odd.listTitles() != QStringList{QStringLiteral("home")})
                    return 1;
                return snapshot.complete && snapshot.reminders.size() == 1 ? 0 : 2;
            },
            20000);
        EXPECT_EQ(code, 0) << c.what << " (none: the scan hung, crashed or ran out of memory)";
        // Our own file replaces the link, never what it leads to.
        if (!c.title) {
            EXPECT_FALSE(QFileInfo(odd.seenPath()).isSymLink()) << c.what;
        }
    }
}

// A reminder's file that is there but cannot be read (a dangling link, a FIFO,
// a folder, a device) leaves the scan incomplete: the reminder may well still be
// there, so it is not taken for deleted, and its todo stays.
TEST_F(VdirFixture, AReminderWhoseFileCannotBeReadIsNotTakenForDeleted)
{
    makeList(QStringLiteral("home"));
    const std::optional<QString> milk =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("buy milk"), false, 0, std::nullopt});
    const std::optional<QString> bread =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("bread"), false, 0, std::nullopt});
    ASSERT_TRUE(milk && bread);
    const QString path = QDir(root).filePath(QStringLiteral("home/") + *milk + QStringLiteral(".ics"));
    const QByteArray stored = readFile(path);
    const std::function<bool(const QString &)> cases[] = {
        [&](const QString &p) { return QFile::link(QDir(root).filePath(QStringLiteral("moved-away.ics")), p); },
        [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
        [](const QString &p) { return QDir().mkdir(p); },
        [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(QFile::remove(path)) << i;
        ASSERT_TRUE(cases[i](path)) << i;
        const CalendarSnapshot odd = backend.scan();
        EXPECT_FALSE(odd.complete) << i;
        EXPECT_EQ(odd.skippedFiles, 1) << i;
        EXPECT_TRUE(odd.goneReminders.isEmpty()) << i;
        ASSERT_EQ(odd.reminders.size(), 1) << i;
        EXPECT_EQ(odd.reminders.first().identifier, *bread) << i;
        EXPECT_FALSE(backend.updateReminder({*milk, QStringLiteral("home"), QStringLiteral("x"), true, 0, {}})) << i;

        ASSERT_TRUE(::unlink(QFile::encodeName(path).constData()) == 0 || QDir().rmdir(path)) << i;
        writeFile(path, stored);
        const CalendarSnapshot back = backend.scan();
        EXPECT_TRUE(back.complete) << i;
        EXPECT_EQ(back.skippedFiles, 0) << i;
        EXPECT_EQ(back.reminders.size(), 2) << i;
    }
    // Deleted for real: told once.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(backend.scan().goneReminders, QStringList{*milk});
    EXPECT_TRUE(backend.scan().goneReminders.isEmpty());
}

// The root goes away (a disk unmounted, a folder moved) and an empty one with a
// list of the same name is made in its place: what the first one held is not
// in it, and proves no deletion, neither to the backend that read the first
// one nor after a restart. The first root comes back with its record: nothing
// reads as deleted, and a deletion in it is told again.
TEST_F(VdirFixture, OnlyTheRootThatRecordedAReminderProvesItDeleted)
{
    makeList(QStringLiteral("home"));
    const std::optional<QString> milk =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("buy milk"), false, 0, std::nullopt});
    const std::optional<QString> bread =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("bread"), true, 0, std::nullopt});
    ASSERT_TRUE(milk && bread);
    ASSERT_EQ(backend.scan().reminders.size(), 2);
    const QString away = tmp.filePath(QStringLiteral("unmounted"));
    ASSERT_TRUE(QDir().rename(root, away));

    EXPECT_FALSE(backend.scan().complete);
    makeList(QStringLiteral("home"));
    const CalendarSnapshot empty = backend.scan();
    EXPECT_TRUE(empty.complete);
    EXPECT_TRUE(empty.reminders.isEmpty());
    EXPECT_TRUE(empty.goneReminders.isEmpty());
    VdirCalendarBackend restarted(root);
    EXPECT_TRUE(restarted.scan().goneReminders.isEmpty());
    EXPECT_TRUE(backend.scan().goneReminders.isEmpty());

    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QDir().rename(away, root));
    for (VdirCalendarBackend *b : {&backend, &restarted}) {
        const CalendarSnapshot back = b->scan();
        EXPECT_EQ(back.reminders.size(), 2);
        EXPECT_TRUE(back.goneReminders.isEmpty());
    }
    ASSERT_TRUE(QFile::remove(QDir(root).filePath(QStringLiteral("home/") + *bread + QStringLiteral(".ics"))));
    EXPECT_EQ(backend.scan().goneReminders, QStringList{*bread});
    EXPECT_EQ(restarted.scan().goneReminders, QStringList{*bread});
}

// Another program that writes to an item's file while a change of ours is on
// its way is not written over: the file is read again and the change made on
// what it holds then. Told by size, time, the file itself or, when those are
// the same, its content.
TEST_F(VdirFixture, AFileChangedByAnotherProgramMeanwhileIsReadAgainNotWrittenOver)
{
    const QString list = makeList(QStringLiteral("home"));
    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\n"
                           "DESCRIPTION:aaaa\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const auto timeOf = [](const QString &p) {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mtim;
    };
    using Change = std::function<void(const QString &)>;
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        {"longer, in place",
         [](const QString &p) {
             QByteArray text = readFile(p);
             writeFile(p, text.replace("DESCRIPTION:aaaa", "DESCRIPTION:theirs, longer"));
         }},
        {"replaced by another file",
         [](const QString &p) {
             QByteArray text = readFile(p);
             writeFile(p + QStringLiteral(".new"), text.replace("DESCRIPTION:aaaa", "DESCRIPTION:theirs"));
             ::rename(QFile::encodeName(p + QStringLiteral(".new")).constData(), QFile::encodeName(p).constData());
         }},
        {"same size, same time",
         [&](const QString &p) {
             const timespec mtime = timeOf(p);
             QByteArray text = readFile(p);
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite)); // in place: the same file
             f.write(text.replace("DESCRIPTION:aaaa", "DESCRIPTION:bbbb"));
             f.close();
             const timespec times[2] = {mtime, mtime};
             ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0);
         }},
    };
    for (const auto &c : cases) {
        writeFile(path, ics);
        ASSERT_EQ(backend.scan().reminders.size(), 1);
        int calls = 0;
        backend.setBeforeReplaceForTesting([&](const QString &p) {
            if (calls++ == 0)
                c.change(p);
        });
        EXPECT_TRUE(backend.updateReminder(
            {QStringLiteral("x1"), QStringLiteral("home"), QStringLiteral("bread"), true, 0, std::nullopt}))
            << c.what;
        backend.setBeforeReplaceForTesting({});
        EXPECT_EQ(calls, 2) << c.what;
        const QByteArray written = readFile(path);
        EXPECT_FALSE(written.contains("DESCRIPTION:aaaa")) << c.what << "\n" << written.toStdString();
        EXPECT_TRUE(written.contains("SUMMARY:bread\r\n") && written.contains("STATUS:COMPLETED\r\n"))
            << c.what << "\n"
            << written.toStdString();
    }

    // One that keeps changing it has the last word: ours is given up.
    writeFile(path, ics);
    ASSERT_EQ(backend.scan().reminders.size(), 1);
    int round = 0;
    backend.setBeforeReplaceForTesting([&](const QString &p) {
        writeFile(p, QByteArray(ics).replace("DESCRIPTION:aaaa", "DESCRIPTION:round " + QByteArray::number(++round)));
    });
    EXPECT_FALSE(backend.updateReminder(
        {QStringLiteral("x1"), QStringLiteral("home"), QStringLiteral("bread"), true, 0, std::nullopt}));
    backend.setBeforeReplaceForTesting({});
    EXPECT_EQ(readFile(path),
              QByteArray(ics).replace("DESCRIPTION:aaaa", "DESCRIPTION:round " + QByteArray::number(round)));
}

// A write killed before its rename leaves the item's whole text in a temporary
// beside it; the first scan of the list removes such leftovers, but never the
// temporary of a write under way (here the scan runs just before that write's
// rename), nor a file that only looks alike.
TEST_F(VdirFixture, TheFirstScanRemovesTemporariesOfKilledWritesButNotOneBeingWritten)
{
    const QString list = makeList(QStringLiteral("home"));
    const QByteArray item = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x1\r\nSUMMARY:milk\r\nEND:VTODO\r\n"
                            "END:VCALENDAR\r\n";
    const QStringList killed{QStringLiteral("0b7c4f1e-5d2a-4f0e-9a51-3c2d1e0f9a8b.ics.tmp-9f86d081884c7d65"),
                             QStringLiteral("item.ics.tmp-1")};
    for (const QString &name : killed)
        writeFile(QDir(list).filePath(name), item);
    const QStringList alike{QStringLiteral("notes.txt.tmp-1"), QStringLiteral("item.ics.tmp-xyz"),
                            QStringLiteral("item.ics.tmp-")};
    for (const QString &name : alike)
        writeFile(QDir(list).filePath(name), "keep");

    const QString path = QDir(list).filePath(QStringLiteral("item.ics"));
    QStringList seenMidWrite;
    CalendarSnapshot snapshot;
    const auto scanBeforeRename = [&] {
        snapshot = backend.scan();
        seenMidWrite = QDir(list).entryList({QStringLiteral("item.ics.tmp-*")}, QDir::Files);
        return true;
    };
    ASSERT_FALSE(
        AtomicFile::replace(path, item, {AtomicFile::Access::ordinary, AtomicFile::Link::kept, scanBeforeRename}));

    // Only the running write's own temporary was left, and it became the item.
    const QRegularExpression running(QStringLiteral("^item\\.ics\\.tmp-[0-9a-f]+$"));
    EXPECT_EQ(seenMidWrite.filter(running).size(), 1) << seenMidWrite.join(u' ').toStdString();
    EXPECT_FALSE(seenMidWrite.contains(QStringLiteral("item.ics.tmp-1")));
    EXPECT_TRUE(snapshot.complete);
    EXPECT_EQ(readFile(path), item);
    QStringList left = QDir(list).entryList(QDir::Files);
    left.sort();
    QStringList expected = alike + QStringList{QStringLiteral("item.ics")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

// Leftover temporaries are removed only in list folders that are really in the
// root and only beside the path itself: never through a list folder that is a
// link to a folder elsewhere, nor beside what a record that is a link leads to.
TEST_F(VdirFixture, TemporariesAreTidiedOnlyInTheRootNeverThroughLinks)
{
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QStringList theirs{QStringLiteral("a.ics.tmp-1"), QStringLiteral("notes.json.tmp-2")};
    for (const QString &name : theirs)
        writeFile(QDir(outside).filePath(name), "theirs");
    writeFile(QDir(outside).filePath(QStringLiteral("notes.json")), "{}");
    const QString home = makeList(QStringLiteral("home"));
    writeFile(QDir(home).filePath(QStringLiteral("b.ics.tmp-3")), "ours, killed");
    ASSERT_TRUE(QFile::link(outside, QDir(root).filePath(QStringLiteral("linked"))));
    ASSERT_TRUE(QFile::link(QDir(outside).filePath(QStringLiteral("notes.json")), backend.seenPath()));

    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_TRUE(snapshot.complete);
    EXPECT_EQ(snapshot.listTitles, (QStringList{QStringLiteral("home"), QStringLiteral("linked")}));
    for (const QString &name : theirs)
        EXPECT_TRUE(QFileInfo::exists(QDir(outside).filePath(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("b.ics.tmp-3"))));
}

// A file whose name is no UTF-8 cannot be named by the scan: it is counted
// among the files skipped, its name logged escaped, and as it may hold a
// reminder, nothing is concluded from what is not found.
TEST_F(VdirFixture, AFileWhoseNameIsNotUtf8IsCountedAndLoggedEscaped)
{
    const QString home = makeList(QStringLiteral("home"));
    const std::optional<QString> milk =
        backend.createReminder({{}, QStringLiteral("home"), QStringLiteral("buy milk"), false, 0, std::nullopt});
    ASSERT_TRUE(milk);
    const QByteArray odd = QFile::encodeName(home) + "/caf\xe9\xff.ics";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(QFile::remove(QDir(home).filePath(*milk + QStringLiteral(".ics"))));
    CapturedSystemLog log;
    const CalendarSnapshot snapshot = backend.scan();
    EXPECT_EQ(snapshot.skippedFiles, 1);
    EXPECT_FALSE(snapshot.complete);
    EXPECT_TRUE(snapshot.goneReminders.isEmpty());
    EXPECT_EQ(log.linesContaining(QStringLiteral("caf\\xe9\\xff.ics")).size(), 1) << log.lines().join(u'\n').toStdString();
    ASSERT_EQ(::unlink(odd.constData()), 0);
    EXPECT_EQ(backend.scan().goneReminders, QStringList{*milk});
}

// The record that the disk refuses (a full disk; here a file size limit) is
// logged under its own name and written once there is room.
TEST_F(VdirFixture, ARecordTheDiskRefusedIsWrittenOnceThereIsRoom)
{
    const QString home = makeList(QStringLiteral("home"));
    writeFile(QDir(home).filePath(QStringLiteral("milk.ics")),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:milk\r\nSUMMARY:buy milk\r\n"
              "END:VTODO\r\nEND:VCALENDAR\r\n");
    const std::optional<int> code = exitCodeOfChild(
        [&] {
            CapturedSystemLog log;
            if (!limitFileSize(16))
                return 1;
            if (backend.scan().reminders.size() != 1 || QFileInfo::exists(backend.seenPath()))
                return 2;
            const CalendarWrite refused = backend.writeRecord();
            if (refused.written || !refused.noSpace)
                return 3;
            if (log.linesContaining(QStringLiteral("record of reminders seen (.corvane-seen.json) not written")).size() != 2 ||
                !log.linesContaining(QStringLiteral("calendar item")).isEmpty())
                return 4;
            limitFileSize(RLIM_INFINITY);
            return backend.writeRecord() && backend.writeRecord() && QFileInfo::exists(backend.seenPath()) ? 0 : 5;
        },
        20000);
    EXPECT_EQ(code, 0);
    VdirCalendarBackend restarted(root);
    ASSERT_TRUE(QFile::remove(QDir(home).filePath(QStringLiteral("milk.ics"))));
    EXPECT_EQ(restarted.scan().goneReminders, QStringList{QStringLiteral("milk")});
}

} // namespace
