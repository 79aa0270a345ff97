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
