#pragma once

#include "Platform/Calendars/CalendarBackend.h"

#include <QSet>

namespace corvane::fuzz {

// The identifiers of every reminder and event a scan found.
inline QSet<QString> identifiers(const CalendarSnapshot &snapshot)
{
    QSet<QString> ids;
    for (const ReminderRecord &r : snapshot.reminders)
        ids.insert(r.identifier);
    for (const EventRecord &e : snapshot.events)
        ids.insert(e.identifier);
    return ids;
}

} // namespace corvane::fuzz
