#pragma once

#include "Models/NotificationPriority.h"

#include <QDateTime>
#include <QString>

// One queued in-island notice. Lives in memory only.
struct PendingIslandNotice {
    QString id;
    QString title;
    NotificationPriority priority;
    QDateTime createdAt;

    bool operator==(const PendingIslandNotice &) const = default;
};

// How long each one-time report stays queued before it leaves by itself, in
// seconds. Care reminders and device conditions have no lifetime: they leave
// when their reason ends.
namespace NoticeLifetime {
inline constexpr double networkRestored = 60;
inline constexpr double weatherAlert = 5 * 60;
inline constexpr double aiNotice = 5 * 60;
inline constexpr double lyricsHint = 5 * 60;
} // namespace NoticeLifetime
