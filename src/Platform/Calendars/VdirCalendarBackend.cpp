#include "Platform/Calendars/VdirCalendarBackend.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Text/UnicodeText.h"
#include "Platform/Calendars/IcsContentLines.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct IcalFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using IcalPtr = std::unique_ptr<icalcomponent, IcalFree>;

void logSkipped(const QString &path, const QString &why)
{
    // The file name only: folder names and contents are the user's.
    TulnLog::island().warning(QStringLiteral("calendar item %1 skipped: %2").arg(QFileInfo(path).fileName(), why));
}

// Every file of the folder is read this way: a FIFO, a device or a file that
// never ends put where an item or a title belongs is refused, never waited on.
RegularFileRead readItemFile(const QString &path)
{
    return RegularFile::read(path, VdirCalendarBackend::kMaxItemBytes);
}

QString unreadReason(const RegularFileRead &file)
{
    return file.outcome == RegularFileRead::Outcome::missing ? QStringLiteral("nothing there (a dangling link?)")
                                                             : file.problem;
}

// Changing one property of an item costs libical time in the square of the
// properties of that name: no item of any program has this many.
constexpr qsizetype kMaxPropertiesOfOneName = 1000;

// Whether every END closes the component its BEGIN opened and nothing follows
// the calendar. libical reads a stray END as closing whatever is open and moves
// the lines after it to the calendar, complaining only on stderr: such a file
// would be rewritten with an item's properties torn off it.
bool componentsNest(const QByteArray &ics)
{
    QList<QByteArray> open;
    bool closed = false;
    for (QByteArray line : ics.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(' ') || line.startsWith('\t'))
            continue;
        if (closed)
            return false;
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("BEGIN:")) {
            open.append(upper.mid(6).trimmed());
        } else if (upper.startsWith("END:")) {
            if (open.isEmpty() || open.takeLast() != upper.mid(4).trimmed())
                return false;
            closed = open.isEmpty();
        }
    }
    return open.isEmpty();
}

// The calendar as far as it is read (IcsContentLines::readableText); nothing
// when what is read comes only with complaints from libical, or when a
// component has an absurd number of properties of one name.
IcalPtr parseCalendar(const QByteArray &ics)
{
    if (!componentsNest(ics))
        return nullptr;
    const IcsContentLines lines(ics);
    if (lines.mostPropertiesOfOneName() > kMaxPropertiesOfOneName)
        return nullptr;
    const QByteArray readable = lines.readableText();
    IcalPtr cal(icalparser_parse_string(readable.constData()));
    if (!cal || icalcomponent_isa(cal.get()) != ICAL_VCALENDAR_COMPONENT || icalcomponent_count_errors(cal.get()) > 0)
        return nullptr;
    return cal;
}

template <typename Visit> void forEachItem(icalcomponent *cal, Visit visit)
{
    for (icalcomponent_kind kind : {ICAL_VTODO_COMPONENT, ICAL_VEVENT_COMPONENT}) {
        for (icalcomponent *c = icalcomponent_get_first_component(cal, kind); c;
             c = icalcomponent_get_next_component(cal, kind))
            visit(c, kind == ICAL_VEVENT_COMPONENT);
    }
}

icalcomponent *findItem(icalcomponent *cal, const QString &uid)
{
    icalcomponent *found = nullptr;
    forEachItem(cal, [&](icalcomponent *c, bool) {
        const char *u = icalcomponent_get_uid(c);
        if (!found && u && QString::fromUtf8(u) == uid)
            found = c;
    });
    return found;
}

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QDateTime toDateTime(icaltimetype t)
{
    if (t.is_date)
        return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0));
    if (!t.zone) // floating: the local wall clock
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, t.zone)).toLocalTime();
}

std::optional<CalendarDue> readDue(icalcomponent *todo)
{
    if (!icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY))
        return std::nullopt;
    const icaltimetype due = icalcomponent_get_due(todo);
    if (icaltime_is_null_time(due) || !icaltime_is_valid_time(due))
        return std::nullopt;
    if (due.is_date)
        return CalendarDue{QDate(due.year, due.month, due.day), std::nullopt};
    const QDateTime local = toDateTime(due);
    return CalendarDue{local.date(), local.time().hour() * 60 + local.time().minute()};
}

ReminderRecord readReminder(icalcomponent *todo, const QString &listTitle)
{
    ReminderRecord r;
    r.identifier = text(icalcomponent_get_uid(todo));
    r.listTitle = listTitle;
    r.title = text(icalcomponent_get_summary(todo));
    r.isCompleted = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED ||
                    icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY);
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY))
        r.priority = icalproperty_get_priority(p);
    r.due = readDue(todo);
    return r;
}

EventRecord readEvent(icalcomponent *event, const QString &calendarTitle)
{
    EventRecord e;
    e.identifier = text(icalcomponent_get_uid(event));
    e.calendarTitle = calendarTitle;
    e.title = text(icalcomponent_get_summary(event));
    const icaltimetype start = icalcomponent_get_dtstart(event);
    e.allDay = start.is_date;
    if (!icaltime_is_null_time(start))
        e.start = toDateTime(start);
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (!icaltime_is_null_time(end))
        e.end = toDateTime(end);
    return e;
}

void removeAll(icalcomponent *c, icalproperty_kind kind)
{
    while (icalproperty *p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

icaltimetype utcNow()
{
    return icaltime_from_timet_with_zone(QDateTime::currentSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

void stamp(icalcomponent *c)
{
    removeAll(c, ICAL_DTSTAMP_PROPERTY);
    removeAll(c, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcNow()));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(utcNow()));
}

// A blank title is written as none: libical reads a blank value as an error.
void setSummary(icalcomponent *c, const QString &title)
{
    removeAll(c, ICAL_SUMMARY_PROPERTY);
    if (!title.trimmed().isEmpty())
        icalcomponent_add_property(c, icalproperty_new_summary(title.toUtf8().constData()));
}

icaltimetype wallTime(const QDateTime &t, bool isDate);

// Whether a parameter's value is text libical writes back byte for byte: UTF-8,
// without control characters.
bool writesAsItStands(const char *value)
{
    if (!value)
        return false;
    const QByteArrayView bytes(value);
    return UnicodeText::decodedUtf8(bytes).has_value() && std::none_of(bytes.begin(), bytes.end(), [](char c) {
               return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
           });
}

// A due time in the zone the item had it in: a New York time stays one when
// the day moves, as other programs show it in that zone. One without a zone,
// or a new one, is floating, as the reminder's day is a wall-clock day.
icalproperty *newDue(const CalendarDue &due, icalproperty *old, icaltimetype oldValue)
{
    if (!due.minuteOfDay)
        return icalproperty_new_due(wallTime(due.date.startOfDay(), true));
    const QDateTime local(due.date, QTime(*due.minuteOfDay / 60, *due.minuteOfDay % 60));
    icalparameter *tzid =
        old && !oldValue.is_date ? icalproperty_get_first_parameter(old, ICAL_TZID_PARAMETER) : nullptr;
    if (old && !oldValue.is_date && icaltime_is_utc(oldValue)) {
        icaltimetype utc = wallTime(local.toUTC(), false);
        utc.zone = icaltimezone_get_utc_timezone();
        return icalproperty_new_due(utc);
    }
    // A zone libical does not know was read as the wall clock, and is written so,
    // under its name. A name that is not text libical writes with blanks for its
    // bytes, and a name changed so may be one a zone answers to: written without
    // it, the time reads back as the wall clock it was read as.
    if (tzid && !oldValue.zone && !writesAsItStands(icalparameter_get_tzid(tzid)))
        tzid = nullptr;
    if (!tzid)
        return icalproperty_new_due(wallTime(local, false));
    icaltimetype zoned = wallTime(local, false);
    if (oldValue.zone) {
        zoned = icaltime_from_timet_with_zone(local.toSecsSinceEpoch(), 0,
                                              const_cast<icaltimezone *>(oldValue.zone)); // NOLINT: libical's API
        zoned.zone = nullptr;                                                             // named by the parameter
    }
    icalproperty *p = icalproperty_new_due(zoned);
    icalproperty_add_parameter(p, icalparameter_new_clone(tzid));
    return p;
}

// Writes our fields of a reminder; everything else of the component stays.
void applyReminder(icalcomponent *todo, const ReminderRecord &r)
{
    setSummary(todo, r.title);
    removeAll(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (r.isCompleted) {
        icalcomponent_set_status(todo, ICAL_STATUS_COMPLETED);
        if (!icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY))
            icalcomponent_add_property(todo, icalproperty_new_completed(utcNow()));
        icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
    } else {
        icalcomponent_set_status(todo, ICAL_STATUS_NEEDSACTION);
        removeAll(todo, ICAL_COMPLETED_PROPERTY);
    }
    removeAll(todo, ICAL_PRIORITY_PROPERTY);
    if (r.priority > 0)
        icalcomponent_add_property(todo, icalproperty_new_priority(r.priority));
    icalproperty *oldDue = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY);
    icalproperty *due =
        r.due ? newDue(*r.due, oldDue, oldDue ? icalcomponent_get_due(todo) : icaltime_null_time()) : nullptr;
    removeAll(todo, ICAL_DUE_PROPERTY);
    if (due)
        icalcomponent_add_property(todo, due);
    stamp(todo);
}

IcalPtr newCalendar()
{
    IcalPtr cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Corvane//Todo sync//ZH"));
    return cal;
}

icaltimetype wallTime(const QDateTime &t, bool isDate)
{
    icaltimetype v = isDate ? icaltime_null_date() : icaltime_null_time();
    v.year = t.date().year();
    v.month = t.date().month();
    v.day = t.date().day();
    if (!isDate) {
        v.hour = t.time().hour();
        v.minute = t.time().minute();
        v.second = t.time().second();
    }
    return v;
}

// The zone's definition for the years around an event, one observance per
// transition. Built from Qt's zone data rather than libical's, whose zones carry
// prefixed TZIDs and local-mean-time offsets in seconds that other programs
// (khal among them) cannot read.
icalcomponent *zoneDefinition(const QTimeZone &zone, const QDateTime &around)
{
    icalcomponent *vtimezone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(zone.id().constData()));
    const QDateTime from(QDate(around.date().year() - 1, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(around.date().year() + 2, 1, 1), QTime(0, 0), QTimeZone::utc());
    auto observance = [&](bool daylight, const QDateTime &onsetLocal, int offsetFrom, int offsetTo,
                          const QString &name) {
        icalcomponent *c = icalcomponent_new(daylight ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
        icalcomponent_add_property(c, icalproperty_new_dtstart(wallTime(onsetLocal, false)));
        icalcomponent_add_property(c, icalproperty_new_tzoffsetfrom(offsetFrom));
        icalcomponent_add_property(c, icalproperty_new_tzoffsetto(offsetTo));
        if (!name.isEmpty())
            icalcomponent_add_property(c, icalproperty_new_tzname(name.toUtf8().constData()));
        icalcomponent_add_component(vtimezone, c);
    };
    const QTimeZone::OffsetDataList transitions = zone.transitions(from, to);
    const int before = zone.offsetFromUtc(from);
    // What holds before the first transition in the span.
    observance(zone.isDaylightTime(from), from.addSecs(before), before, before, zone.abbreviation(from));
    int previous = before;
    for (const QTimeZone::OffsetData &t : transitions) {
        // The onset is given in the wall-clock time that held until then.
        observance(t.daylightTimeOffset > 0, t.atUtc.toUTC().addSecs(previous), previous, t.offsetFromUtc,
                   t.abbreviation);
        previous = t.offsetFromUtc;
    }
    return vtimezone;
}

// A timed event is written in the system time zone by its TZID, with the zone's
// definition beside it; in UTC when the system names no zone.
void setEventTimes(icalcomponent *cal, icalcomponent *event, const EventRecord &e)
{
    if (e.allDay) {
        icalcomponent_add_property(event, icalproperty_new_dtstart(wallTime(e.start, true)));
        icalcomponent_add_property(event, icalproperty_new_dtend(wallTime(e.end, true)));
        return;
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QByteArray zoneId = zone.id();
    if (!zone.isValid() || zoneId.isEmpty() || zoneId == "UTC" || zoneId == "Etc/UTC") {
        icaltimetype start = wallTime(e.start.toUTC(), false);
        icaltimetype end = wallTime(e.end.toUTC(), false);
        start.zone = end.zone = icaltimezone_get_utc_timezone();
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
        return;
    }
    icalproperty *start = icalproperty_new_dtstart(wallTime(e.start.toTimeZone(zone), false));
    icalproperty_add_parameter(start, icalparameter_new_tzid(zoneId.constData()));
    icalproperty *end = icalproperty_new_dtend(wallTime(e.end.toTimeZone(zone), false));
    icalproperty_add_parameter(end, icalparameter_new_tzid(zoneId.constData()));
    icalcomponent_add_property(event, start);
    icalcomponent_add_property(event, end);
    icalcomponent_add_component(cal, zoneDefinition(zone, e.start));
}

QByteArray serialize(icalcomponent *cal)
{
    char *s = icalcomponent_as_ical_string_r(cal);
    QByteArray out(s);
    free(s); // NOLINT: libical hands out malloc'ed text
    return out;
}

enum class Written {
    yes,
    failed,  // nothing changed on the disk; logged
    noSpace, // failed for want of room (a full disk or quota, a file size limit)
    changed, // the file is no longer the one read: nothing written over it
};

// What a file is, for the log: an item by its file name, or the record.
QString named(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name == ReminderSeenRecord::kFileName)
        return QStringLiteral("record of reminders seen (%1)").arg(name);
    return QStringLiteral("calendar item %1").arg(name);
}

void logNotWritten(const QString &path, const QString &why)
{
    TulnLog::island().error(QStringLiteral("%1 not written: %2").arg(named(path), why));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// Replaced whole (AtomicFile): a full disk leaves the old file as it was.
// stillSame, when given, is asked last, just before the rename. An item reached
// by a symbolic link keeps it and its file is replaced, as that was read and is
// checked by stillSame to be a regular file; our own files replace whatever
// stands at their path, never what a link there leads to (/dev/zero...).
Written writeAtomically(const QString &path, const QByteArray &bytes, const std::function<bool()> &stillSame = {},
                        AtomicFile::Access access = AtomicFile::Access::ordinary)
{
    const AtomicFile::Link link = stillSame ? AtomicFile::Link::kept : AtomicFile::Link::replaced;
    const std::optional<AtomicFile::Failure> failure = AtomicFile::replace(path, bytes, {access, link, stillSame});
    if (!failure)
        return Written::yes;
    if (failure->error == ECANCELED) {
        TulnLog::island().info(
            QStringLiteral("%1 changed by another program while being changed here").arg(named(path)));
        return Written::changed;
    }
    logNotWritten(path, failure->reason);
    return failure->noSpace() ? Written::noSpace : Written::failed;
}

QSet<QString> itemUids(icalcomponent *cal)
{
    QSet<QString> uids;
    forEachItem(cal, [&](icalcomponent *c, bool) { uids.insert(text(icalcomponent_get_uid(c))); });
    return uids;
}

// Whether the file at path is still the one that was read: the same file, size,
// time and content.
bool stillAsRead(const QString &path, const FileIdentity &identity, const QByteArray &bytes)
{
    const RegularFileRead now = readItemFile(path);
    return now.outcome == RegularFileRead::Outcome::read && now.identity == identity && now.bytes == bytes;
}

using StillAsRead = std::function<bool()>;

// Replaces an item's file with new text once that is known to read back with
// every item it had (the file must not become one we skip), and only while the
// file is still the one read (another program's change is never written over).
Written rewriteChecked(const QString &path, const QByteArray &bytes, const QSet<QString> &uids,
                       const StillAsRead &stillSame)
{
    const IcalPtr reread = parseCalendar(bytes);
    if (!reread || !itemUids(reread.get()).contains(uids)) {
        logNotWritten(path, QStringLiteral("the change would not read back"));
        return Written::failed;
    }
    return writeAtomically(path, bytes, stillSame);
}

// Which of the calendar's items of its kind the item is, in file order.
qsizetype ordinalOf(icalcomponent *cal, icalcomponent *item)
{
    const icalcomponent_kind kind = icalcomponent_isa(item);
    qsizetype n = 0;
    for (icalcomponent *c = icalcomponent_get_first_component(cal, kind); c;
         c = icalcomponent_get_next_component(cal, kind), ++n) {
        if (c == item)
            return n;
    }
    return -1;
}

// The item's file with its properties of these names taken from the item as
// changed in memory; every other line stays as the file has it.
Written rewriteProperties(const QString &path, const QByteArray &original, icalcomponent *cal, icalcomponent *item,
                          const QSet<QByteArray> &names, const StillAsRead &stillSame)
{
    IcsContentLines lines(original);
    const QList<IcsContentLines::Item> items = lines.items(icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT);
    const qsizetype n = ordinalOf(cal, item);
    if (n < 0 || n >= items.size())
        return Written::failed;
    QByteArray properties;
    for (icalproperty *p = icalcomponent_get_first_property(item, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_ANY_PROPERTY)) {
        if (names.contains(QByteArray(icalproperty_get_property_name(p)))) {
            char *line = icalproperty_as_ical_string_r(p);
            properties += line;
            free(line); // NOLINT: libical hands out malloc'ed text
        }
    }
    lines.replaceProperties(items[n], names, properties);
    return rewriteChecked(path, lines.text(), itemUids(cal), stillSame);
}

// Whether the item's own PERCENT-COMPLETE says it is done.
bool isDonePercentage(const QByteArray &ics, icalcomponent *cal, icalcomponent *todo)
{
    const IcsContentLines lines(ics);
    const QList<IcsContentLines::Item> items = lines.items(false);
    const qsizetype n = ordinalOf(cal, todo);
    if (n < 0 || n >= items.size())
        return false;
    const QList<QByteArray> values = lines.values(items[n], "PERCENT-COMPLETE");
    return std::any_of(values.cbegin(), values.cend(), [](const QByteArray &value) {
        bool ok = false;
        return value.trimmed().toInt(&ok) >= 100 && ok;
    });
}

const QSet<QByteArray> kStampNames{"DTSTAMP", "LAST-MODIFIED"};

QString folderTitle(const QString &folder)
{
    const RegularFileRead file = RegularFile::read(QDir(folder).filePath(QStringLiteral("displayname")), 4096);
    if (file.outcome == RegularFileRead::Outcome::read) {
        const QString title = QString::fromUtf8(file.bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!title.isEmpty())
            return title;
    }
    return QFileInfo(folder).fileName();
}

} // namespace

QString VdirCalendarBackend::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane/calendars");
}

VdirCalendarBackend::VdirCalendarBackend(QString root) : m_root(std::move(root)) {}

CalendarAccess VdirCalendarBackend::access() const
{
    const QByteArray path = QFile::encodeName(m_root);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno == EACCES ? CalendarAccess::denied : CalendarAccess::notDetermined;
    if (!S_ISDIR(st.st_mode))
        return CalendarAccess::notAFolder;
    if (::access(path.constData(), R_OK | X_OK) != 0)
        return CalendarAccess::denied;
    if (::access(path.constData(), W_OK) != 0)
        return errno == EROFS || errno == EACCES ? CalendarAccess::restricted : CalendarAccess::denied;
    return CalendarAccess::authorized;
}

bool VdirCalendarBackend::requestAccess()
{
    if (access() != CalendarAccess::notDetermined)
        return access() == CalendarAccess::authorized;
    const QString folder = QDir(m_root).filePath(kDefaultFolder);
    QStringList made; // the root and the list, those not there before
    for (const QString &dir : {folder, QDir::cleanPath(m_root)})
        if (!QFileInfo::exists(dir))
            made.append(dir);
    if (!QDir().mkpath(folder))
        return false;
    // The lists are the user's: nobody else reads them. Only the folders made
    // here: one that was there is the user's, mode and all.
    for (const QString &dir : std::as_const(made)) {
        const QByteArray native = QFile::encodeName(dir);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            ::chmod(native.constData(), 0700);
    }
    if (writeAtomically(QDir(folder).filePath(QStringLiteral("displayname")), kDefaultTitle.toUtf8() + '\n') !=
        Written::yes) {
        // Asked again later, from the start: the folders made so far are empty.
        QDir().rmdir(folder);
        QDir().rmdir(m_root);
        return false;
    }
    return access() == CalendarAccess::authorized;
}

QString VdirCalendarBackend::seenPath() const
{
    return QDir(m_root).filePath(ReminderSeenRecord::kFileName);
}

QString VdirCalendarBackend::formerSeenPath() const
{
    return QDir::cleanPath(m_root) + QStringLiteral("-seen.json");
}

QStringList VdirCalendarBackend::listTitles() const
{
    QStringList titles;
    const QDir root(m_root);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        titles.append(folderTitle(root.filePath(name)));
    return titles;
}

CalendarSnapshot VdirCalendarBackend::scan()
{
    return scanFolders(true);
}

namespace {

// The names in a folder that are no UTF-8 and end like an item's (".ics"):
// Qt's listing leaves them out, as no text names them, so they are found here.
QList<QByteArray> undecodableItemNames(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.endsWith(".ics") && !UnicodeText::decodedUtf8(name))
            names.append(name.toByteArray());
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that are no UTF-8 written as \xHH, for the log.
QString escapedName(const QByteArray &name)
{
    QString out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            out.append(QLatin1Char(c));
        else
            out.append(QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0')));
    }
    return out;
}

// A folder of the root itself, not a link to one elsewhere.
bool isRealFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CalendarSnapshot VdirCalendarBackend::scanFolders(bool remember)
{
    CalendarSnapshot snapshot;
    QHash<QString, Entry> index;
    QList<std::pair<QString, QString>> folders;
    QHash<QString, ReminderSeenRecord::Place> found; // reminder UID -> where
    const QDir root(m_root);
    if (!root.exists()) {
        // Perhaps a store not mounted yet: its absence proves nothing.
        snapshot.complete = false;
        QMutexLocker lock(&m_mutex);
        m_index.clear();
        m_folders.clear();
        return snapshot;
    }
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = root.filePath(name);
        const QString title = folderTitle(folder);
        folders.append({title, folder});
        snapshot.listTitles.append(title);
        const QDir dir(folder);
        if (!dir.isReadable()) {
            snapshot.complete = false;
            continue;
        }
        const std::optional<FolderIdentity> identity = ReminderSeenRecord::identify(folder);
        if (isRealFolder(folder))
            tidyOnce(folder);
        // A name no text can hold is no file we can address: counted and told,
        // and what it holds may be a reminder, so nothing is concluded.
        for (const QByteArray &odd : undecodableItemNames(folder)) {
            TulnLog::island().warning(
                QStringLiteral("calendar item %1 skipped: its name is not UTF-8").arg(escapedName(odd)));
            snapshot.complete = false;
            ++snapshot.skippedFiles;
        }
        // Whatever bears an item's name, so that one that became a dangling
        // link, a FIFO or a folder leaves the scan incomplete: its reminder is
        // still there for all we know.
        const QStringList files = dir.entryList({QStringLiteral("*.ics")},
                                                QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &file : files) {
            const QString path = dir.filePath(file);
            const RegularFileRead read = readItemFile(path);
            if (read.outcome != RegularFileRead::Outcome::read) {
                logSkipped(path, unreadReason(read));
                snapshot.complete = false;
                ++snapshot.skippedFiles;
                continue;
            }
            IcalPtr cal = parseCalendar(read.bytes);
            if (!cal) {
                logSkipped(path, QStringLiteral("not a readable iCalendar file"));
                snapshot.complete = false;
                ++snapshot.skippedFiles;
                continue;
            }
            bool withoutUid = false;
            forEachItem(cal.get(), [&](icalcomponent *c, bool isEvent) {
                const QString uid = text(icalcomponent_get_uid(c));
                withoutUid = withoutUid || uid.isEmpty();
                if (uid.isEmpty() || index.contains(uid))
                    return; // a copy or an item without identity: not ours to address
                index.insert(uid, Entry{path, isEvent});
                if (isEvent) {
                    snapshot.events.append(readEvent(c, title));
                } else {
                    snapshot.reminders.append(readReminder(c, title));
                    found.insert(uid, ReminderSeenRecord::Place{name, file, identity});
                }
            });
            if (withoutUid)
                logSkipped(path, QStringLiteral("an item without UID"));
        }
    }
    if (!folders.isEmpty()) {
        const auto mine = std::find_if(folders.cbegin(), folders.cend(),
                                       [&](const auto &f) { return QFileInfo(f.second).fileName() == kDefaultFolder; });
        snapshot.defaultListTitle = (mine != folders.cend() ? *mine : folders.first()).first;
    }
    QMutexLocker lock(&m_mutex);
    m_index = std::move(index);
    m_folders = std::move(folders);
    if (remember)
        rememberSeen(snapshot, found);
    return snapshot;
}

void VdirCalendarBackend::tidyOnce(const QString &folder)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_tidied.contains(folder))
            return;
        m_tidied.insert(folder);
    }
    // What a write killed before its rename left: the item's whole text, never
    // read by anyone. A write under way here or in another program holds its own.
    if (const int removed = AtomicFile::removeLeftoverTemporariesIn(folder, QStringLiteral(".ics")))
        TulnLog::island().info(QStringLiteral("%1 leftover temporaries of calendar item writes removed").arg(removed));
}

void VdirCalendarBackend::rememberSeen(CalendarSnapshot &snapshot,
                                       const QHash<QString, ReminderSeenRecord::Place> &found)
{
    ReminderSeenRecord &seen = loadSeen();
    snapshot.hasRecord = m_seenFound;
    bool changed = false;
    const ReminderSeenRecord::Verdict verdict = seen.compare(m_root, found, snapshot.complete, &changed);
    snapshot.goneReminders = verdict.gone;
    snapshot.strandedReminders = verdict.stranded;
    m_seenUnsaved = m_seenUnsaved || changed;
    saveSeen();
}

ReminderSeenRecord &VdirCalendarBackend::loadSeen()
{
    // Read again whenever the root is another folder than the one read: its
    // record is in it, or it has none.
    const std::optional<FolderIdentity> root = ReminderSeenRecord::identify(m_root);
    if (!m_seen || !root || m_seenRoot != root) {
        m_seen.emplace();
        m_seenRoot = root;
        m_seenUnsaved = false;
        // Written with the link replaced: its temporaries are beside the path
        // itself, never beside what a link there leads to.
        AtomicFile::removeLeftoverTemporaries(seenPath(), AtomicFile::Link::replaced);
        // Unread, it counts as empty: no reminder is then taken for deleted.
        const RegularFileRead file = RegularFile::read(seenPath(), ReminderSeenRecord::kMaxBytes);
        m_seenFound = file.outcome != RegularFileRead::Outcome::missing;
        if (file.outcome == RegularFileRead::Outcome::read)
            *m_seen = ReminderSeenRecord::fromJson(file.bytes);
        else if (file.outcome != RegularFileRead::Outcome::missing)
            TulnLog::island().warning(QStringLiteral("%1 not read: %2").arg(named(seenPath()), file.problem));
    }
    return *m_seen;
}

CalendarWrite VdirCalendarBackend::saveSeen()
{
    if (!m_seen || !m_seenUnsaved)
        return {true, false};
    // Never into a root that came in place of the one it was read from.
    if (!m_seenRoot || ReminderSeenRecord::identify(m_root) != m_seenRoot)
        return {true, false};
    // Which lists the user has is theirs alone: the file is 0600, the folder
    // stays as the user has it.
    const Written written =
        writeAtomically(seenPath(), m_seen->toJson(), {}, AtomicFile::Access::ownerOnly);
    if (written != Written::yes)
        return {false, written == Written::noSpace};
    m_seenUnsaved = false;
    m_seenFound = true;
    QFile::remove(formerSeenPath());
    return {true, false};
}

CalendarWrite VdirCalendarBackend::writeRecord()
{
    QMutexLocker lock(&m_mutex);
    return saveSeen();
}

std::optional<VdirCalendarBackend::Entry> VdirCalendarBackend::locate(const QString &identifier)
{
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_index.constFind(identifier); it != m_index.cend())
            return *it;
    }
    scanFolders(false);
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.constFind(identifier); it != m_index.cend())
        return *it;
    return std::nullopt;
}

QString VdirCalendarBackend::folderFor(const QString &title)
{
    QMutexLocker lock(&m_mutex);
    if (m_folders.isEmpty()) {
        lock.unlock();
        scanFolders(false);
        lock.relock();
    }
    for (const auto &[folderTitle, path] : std::as_const(m_folders)) {
        if (folderTitle == title)
            return path;
    }
    for (const auto &[folderTitle, path] : std::as_const(m_folders)) {
        if (QFileInfo(path).fileName() == kDefaultFolder)
            return path;
    }
    return m_folders.isEmpty() ? QString() : m_folders.first().second;
}

std::optional<VdirCalendarBackend::Loaded> VdirCalendarBackend::load(const QString &identifier,
                                                                     std::optional<bool> isEvent)
{
    const std::optional<Entry> entry = locate(identifier);
    if (!entry || (isEvent && entry->isEvent != *isEvent))
        return std::nullopt;
    Loaded loaded;
    loaded.path = entry->path;
    RegularFileRead read = readItemFile(entry->path);
    if (read.outcome != RegularFileRead::Outcome::read)
        return std::nullopt;
    loaded.bytes = std::move(read.bytes);
    loaded.identity = read.identity;
    loaded.cal = std::shared_ptr<icalcomponent>(parseCalendar(loaded.bytes).release(), IcalFree());
    loaded.item = loaded.cal ? findItem(loaded.cal.get(), identifier) : nullptr;
    if (!loaded.item)
        return std::nullopt;
    return loaded;
}

std::optional<ReminderRecord> VdirCalendarBackend::reminder(const QString &identifier)
{
    const std::optional<Loaded> loaded = load(identifier, false);
    if (!loaded)
        return std::nullopt;
    return readReminder(loaded->item, folderTitle(QFileInfo(loaded->path).path()));
}

std::optional<EventRecord> VdirCalendarBackend::event(const QString &identifier)
{
    const std::optional<Loaded> loaded = load(identifier, true);
    if (!loaded)
        return std::nullopt;
    return readEvent(loaded->item, folderTitle(QFileInfo(loaded->path).path()));
}

std::optional<QString> VdirCalendarBackend::createItem(const QString &title, const QByteArray &uid,
                                                       const QByteArray &ics)
{
    const QString folder = folderFor(title);
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(QString::fromLatin1(uid) + QStringLiteral(".ics"));
    if (QFileInfo::exists(path) || writeAtomically(path, ics) != Written::yes)
        return std::nullopt;
    return QString::fromLatin1(uid);
}

std::optional<QString> VdirCalendarBackend::createReminder(const ReminderRecord &reminder)
{
    const QByteArray uid = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    IcalPtr cal = newCalendar();
    icalcomponent *todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    icalcomponent_set_uid(todo, uid.constData());
    icalcomponent_add_property(todo, icalproperty_new_created(utcNow()));
    applyReminder(todo, reminder);
    icalcomponent_add_component(cal.get(), todo);
    const QString folder = folderFor(reminder.listTitle);
    const std::optional<QString> created = createItem(reminder.listTitle, uid, serialize(cal.get()));
    if (created) {
        QMutexLocker lock(&m_mutex);
        m_index.insert(*created, Entry{folder + QLatin1Char('/') + *created + QStringLiteral(".ics"), false});
        // Known from now on, so its deletion elsewhere is told even before a scan
        // has seen it; a record the disk refuses now is written by a later call.
        if (loadSeen().insert(*created, ReminderSeenRecord::Place{QFileInfo(folder).fileName(),
                                                                  *created + QStringLiteral(".ics"),
                                                                  ReminderSeenRecord::identify(folder)}))
            m_seenUnsaved = true;
        saveSeen();
    }
    return created;
}

std::optional<QString> VdirCalendarBackend::createEvent(const EventRecord &event)
{
    const QByteArray uid = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    IcalPtr cal = newCalendar();
    icalcomponent *ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(ev, uid.constData());
    setSummary(ev, event.title);
    stamp(ev);
    setEventTimes(cal.get(), ev, event);
    icalcomponent_add_component(cal.get(), ev);
    const QString folder = folderFor(event.calendarTitle);
    const std::optional<QString> created = createItem(event.calendarTitle, uid, serialize(cal.get()));
    if (created) {
        QMutexLocker lock(&m_mutex);
        m_index.insert(*created, Entry{folder + QLatin1Char('/') + *created + QStringLiteral(".ics"), true});
    }
    return created;
}

std::function<bool()> VdirCalendarBackend::stillAsReadCheck(const Loaded &loaded) const
{
    return [this, &loaded] {
        if (m_beforeReplace)
            m_beforeReplace(loaded.path);
        return stillAsRead(loaded.path, loaded.identity, loaded.bytes);
    };
}

template <typename Change>
CalendarWrite VdirCalendarBackend::changeItem(const QString &identifier, std::optional<bool> isEvent, Change change)
{
    // Another program may change the file meanwhile: then it is read again and
    // the change made on what it holds now, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<Loaded> loaded = load(identifier, isEvent);
        if (!loaded)
            return {};
        const Written written = change(*loaded);
        if (written != Written::changed)
            return {written == Written::yes, written == Written::noSpace};
    }
    TulnLog::island().warning(QStringLiteral("calendar item not written: another program keeps changing its file"));
    return {};
}

CalendarWrite VdirCalendarBackend::updateReminder(const ReminderRecord &reminder)
{
    return changeItem(reminder.identifier, false, [&](Loaded &loaded) {
        auto *todo = loaded.item;
        const ReminderRecord current = readReminder(todo, reminder.listTitle);
        if (current == reminder)
            return Written::yes; // nothing to write
        // Only what changed is written: an unchanged due time keeps its zone, its
        // seconds and its UTC form, an unchanged title its exact text.
        QSet<QByteArray> names = kStampNames;
        if (current.title != reminder.title)
            names << "SUMMARY";
        if (current.isCompleted != reminder.isCompleted) {
            names << "STATUS"
                  << "COMPLETED";
            // Done is 100 percent; reopened, a percentage that says done goes, one of a part done stays.
            if (reminder.isCompleted || isDonePercentage(loaded.bytes, loaded.cal.get(), todo))
                names << "PERCENT-COMPLETE";
        }
        if (current.priority != reminder.priority)
            names << "PRIORITY";
        if (current.due != reminder.due)
            names << "DUE";
        applyReminder(todo, reminder);
        return rewriteProperties(loaded.path, loaded.bytes, loaded.cal.get(), todo, names, stillAsReadCheck(loaded));
    });
}

bool VdirCalendarBackend::renameEvent(const QString &identifier, const QString &title)
{
    return bool(changeItem(identifier, true, [&](Loaded &loaded) {
        auto *event = loaded.item;
        if (text(icalcomponent_get_summary(event)) == title)
            return Written::yes;
        setSummary(event, title);
        stamp(event);
        return rewriteProperties(loaded.path, loaded.bytes, loaded.cal.get(), event,
                                 kStampNames + QSet<QByteArray>{"SUMMARY"}, stillAsReadCheck(loaded));
    }));
}

bool VdirCalendarBackend::removeItem(const QString &identifier)
{
    const bool ok = bool(changeItem(identifier, std::nullopt, [&](Loaded &loaded) {
        auto *cal = loaded.cal.get();
        int items = 0;
        forEachItem(cal, [&](icalcomponent *, bool) { ++items; });
        if (items == 1) {
            if (!stillAsReadCheck(loaded)())
                return Written::changed;
            if (::unlink(QFile::encodeName(loaded.path).constData()) != 0) {
                logNotWritten(loaded.path, systemError(errno));
                return Written::failed;
            }
            return Written::yes;
        }
        // Other items share the file: only this one goes, the rest as it stands.
        auto *item = loaded.item;
        IcsContentLines lines(loaded.bytes);
        const QList<IcsContentLines::Item> same = lines.items(icalcomponent_isa(item) == ICAL_VEVENT_COMPONENT);
        const qsizetype n = ordinalOf(cal, item);
        icalcomponent_remove_component(cal, item);
        icalcomponent_free(item);
        if (n < 0 || n >= same.size())
            return Written::failed;
        lines.removeItem(same[n]);
        return rewriteChecked(loaded.path, lines.text(), itemUids(cal), stillAsReadCheck(loaded));
    }));
    if (ok) {
        QMutexLocker lock(&m_mutex);
        m_index.remove(identifier);
        if (m_seen && m_seen->remove(identifier)) // gone by our hand: nobody is told of it
            m_seenUnsaved = true;
    }
    return ok;
}
