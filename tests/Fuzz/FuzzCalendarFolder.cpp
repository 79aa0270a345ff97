#include "Fuzz/CalendarIdentifiers.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/Calendars/VdirCalendarBackend.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at one path of the folder.
enum class Kind { file, fifo, linkToZero, danglingLink, folder };

struct Entry {
    Kind kind = Kind::file;
    QByteArray bytes; // of a file
};

// A huge item is given short: "<count>\n<line>\n<text with @@ where the line
// stands count times>". Kept under a megabyte, a fraction of the item cap.
QByteArray expand(const QByteArray &body)
{
    const qsizetype first = body.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : body.indexOf('\n', first + 1);
    if (second < 0)
        return body;
    const QByteArray line = body.mid(first + 1, second - first);
    const qsizetype count =
        std::min<qsizetype>(body.left(first).toLongLong(), 1024 * 1024 / std::max<qsizetype>(line.size(), 1));
    QByteArray text = body.mid(second + 1);
    const qsizetype at = text.indexOf("@@\n");
    if (at < 0 || count <= 0)
        return text;
    return text.left(at) + line.repeated(count) + text.mid(at + 3);
}

// A chunk of the input: its first byte tells what stands there, the rest is a
// file's content. f: a file, r: a file given short (expand), p: a FIFO, z: a
// link to /dev/zero, l: a link to nothing, d: a folder.
Entry entryOf(const QByteArray &chunk)
{
    const QByteArray body = chunk.mid(1);
    switch (chunk.isEmpty() ? 'f' : chunk[0]) {
    case 'r':
        return {Kind::file, expand(body)};
    case 'p':
        return {Kind::fifo, {}};
    case 'z':
        return {Kind::linkToZero, {}};
    case 'l':
        return {Kind::danglingLink, {}};
    case 'd':
        return {Kind::folder, {}};
    default:
        return {Kind::file, body};
    }
}

// written: a path the backend writes to, where a link leads to a FIFO of its
// own rather than to /dev/zero, so that a write through the link could not
// replace a device of the system.
void place(const QString &path, const Entry &entry, bool written = false)
{
    bool ok = true;
    switch (entry.kind) {
    case Kind::file: {
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(entry.bytes) == entry.bytes.size();
        break;
    }
    case Kind::fifo:
        ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        break;
    case Kind::linkToZero:
        ok = written ? ::mkfifo(QFile::encodeName(path + QStringLiteral(".fifo")).constData(), 0600) == 0 &&
                           QFile::link(path + QStringLiteral(".fifo"), path)
                     : QFile::link(QStringLiteral("/dev/zero"), path);
        break;
    case Kind::danglingLink:
        ok = QFile::link(path + QStringLiteral(".gone"), path);
        break;
    case Kind::folder:
        ok = QDir().mkdir(path);
        break;
    }
    if (!ok)
        abort();
}

} // namespace

// A calendar folder as another program, a sync tool or an accident left it:
// chunks of the input separated by lines "----" are the title of list a, the
// list of the reminders seen, and items 2.ics, 3.ics, ... in lists a and b by
// turns; each a file, a huge file, a FIFO, a link to /dev/zero or to nothing,
// or a folder. It is scanned, items found are changed, and it is scanned again.
CORVANE_FUZZ_TARGET(calendar_folder)
{
    // In memory where there is such a folder: each write is fsynced, and a disk would set the pace.
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    const QString calendars = root.filePath(QStringLiteral("calendars"));
    VdirCalendarBackend backend(calendars);
    // Whatever the last input left, the seen list beside the root included.
    for (const QString &path : {calendars, backend.seenPath(), backend.seenPath() + QStringLiteral(".fifo")}) {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            QDir(path).removeRecursively();
    }
    const QStringList lists{calendars + QStringLiteral("/a"), calendars + QStringLiteral("/b")};
    for (const QString &list : lists)
        QDir().mkpath(list);

    QList<QByteArray> chunks;
    qsizetype from = 0;
    for (qsizetype at; chunks.size() < 8 && (at = data.indexOf("\n----\n", from)) >= 0; from = at + 6)
        chunks.append(data.mid(from, at - from));
    chunks.append(data.mid(from));
    bool oddItem = false; // an item's name on something that is not a regular file
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const Entry entry = entryOf(chunks[i]);
        if (i == 0) {
            place(lists[0] + QStringLiteral("/displayname"), entry);
        } else if (i == 1) {
            place(backend.seenPath(), entry, true);
        } else {
            place(QStringLiteral("%1/%2.ics").arg(lists[i % 2]).arg(i), entry);
            oddItem = oddItem || entry.kind != Kind::file;
        }
    }

    const CalendarSnapshot first = backend.scan();
    // What could not be read may still hold any reminder: none is taken for deleted.
    if (first.listTitles.size() != 2 || (oddItem && (first.complete || !first.goneReminders.isEmpty())))
        abort();

    const QString newTitle = QStringLiteral("改过的标题 ✓");
    // A few of each: a file may hold thousands of items, and each change rewrites it.
    for (const ReminderRecord &found : first.reminders.mid(0, 4)) {
        std::optional<ReminderRecord> reminder = backend.reminder(found.identifier);
        if (!reminder)
            abort(); // listed by the scan, so it must load
        reminder->title = newTitle;
        reminder->isCompleted = !reminder->isCompleted;
        if (reminder->due)
            reminder->due->date = reminder->due->date.addDays(1);
        if (backend.updateReminder(*reminder) && backend.reminder(found.identifier) != reminder)
            abort();
    }
    for (const EventRecord &found : first.events.mid(0, 2)) {
        if (backend.renameEvent(found.identifier, newTitle) && backend.event(found.identifier)->title != newTitle)
            abort();
    }

    // Nothing was deleted, so nothing is told deleted, and no item is lost by our writes.
    const CalendarSnapshot second = backend.scan();
    if (!corvane::fuzz::identifiers(second).contains(corvane::fuzz::identifiers(first)))
        abort();
    for (const QString &gone : second.goneReminders) {
        if (corvane::fuzz::identifiers(first).contains(gone))
            abort();
    }
}
