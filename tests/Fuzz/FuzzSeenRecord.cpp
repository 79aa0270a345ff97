#include "Fuzz/CalendarIdentifiers.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/Calendars/VdirCalendarBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
}

QByteArray reminder(const char *uid)
{
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//fuzz//EN\r\nBEGIN:VTODO\r\nUID:") + uid +
           "\r\nSUMMARY:" + uid + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

} // namespace

// The record of the reminders seen, as a backup, a file-sync tool or an
// accident left it: the input is the record, in a calendar folder of two lists
// with a reminder each. Whatever it says, a scan neither hangs nor takes a
// reminder it found for deleted, deletes no item file, and a second scan finds
// the same reminders.
CORVANE_FUZZ_TARGET(seen_record)
{
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    const QString calendars = root.filePath(QStringLiteral("calendars"));
    QDir(calendars).removeRecursively();
    for (const char *list : {"corvane", "work"})
        if (!QDir().mkpath(QDir(calendars).filePath(QString::fromLatin1(list))))
            abort();
    const QString first = calendars + QStringLiteral("/corvane/A.ics");
    const QString second = calendars + QStringLiteral("/work/B.ics");
    write(first, reminder("A"));
    write(second, reminder("B"));
    VdirCalendarBackend backend(calendars);
    write(backend.seenPath(), data);

    const CalendarSnapshot scanned = backend.scan();
    const QSet<QString> found = corvane::fuzz::identifiers(scanned);
    if (found != QSet<QString>{QStringLiteral("A"), QStringLiteral("B")})
        abort();
    for (const QString &gone : scanned.goneReminders)
        if (found.contains(gone))
            abort();
    if (!QFile::exists(first) || !QFile::exists(second))
        abort();
    if (corvane::fuzz::identifiers(backend.scan()) != found)
        abort();
}
