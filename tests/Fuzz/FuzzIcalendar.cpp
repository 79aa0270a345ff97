#include "Fuzz/CalendarIdentifiers.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/Calendars/VdirCalendarBackend.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

// An .ics file another tool left in a list folder: read, then one of its items
// changed and written back.
CORVANE_FUZZ_TARGET(icalendar)
{
    // In memory where there is such a folder: each write is fsynced, and a disk would set the pace.
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    // A root inside the temporary folder, so what the backend keeps beside its root goes with it.
    const QString calendars = root.filePath(QStringLiteral("calendars"));
    const QString folder = calendars + QStringLiteral("/list");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/item.ics");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(data);
    file.close();

    VdirCalendarBackend backend(calendars);
    const CalendarSnapshot before = backend.scan();
    if (before.reminders.isEmpty() && before.events.isEmpty())
        return;

    bool wrote = false;
    QString changed;
    const QString newTitle = QStringLiteral("改过的标题 ✓");
    if (!before.reminders.isEmpty()) {
        std::optional<ReminderRecord> reminder = backend.reminder(before.reminders.first().identifier);
        if (!reminder)
            abort(); // listed by the scan, so it must load
        reminder->title = newTitle;
        reminder->isCompleted = !reminder->isCompleted;
        changed = reminder->identifier;
        wrote = bool(backend.updateReminder(*reminder));
    } else {
        changed = before.events.first().identifier;
        wrote = backend.renameEvent(changed, newTitle);
    }
    if (!wrote)
        return;

    // The rewritten file reads back with the change, and no other item of it is lost.
    const CalendarSnapshot after = backend.scan();
    if (!corvane::fuzz::identifiers(after).contains(corvane::fuzz::identifiers(before)))
        abort();
    const std::optional<ReminderRecord> reminder = backend.reminder(changed);
    const std::optional<EventRecord> event = backend.event(changed);
    if ((reminder ? reminder->title : event ? event->title : QString()) != newTitle)
        abort();
}
