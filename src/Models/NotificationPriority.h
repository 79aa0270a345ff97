#pragma once

#include <QList>

#include <compare>
#include <optional>

// Rank of an in-island notice, ordered by raw value.
enum class NotificationPriority : int { low = 0, normal = 1, high = 2 };

inline int rawValue(NotificationPriority p)
{
    return static_cast<int>(p);
}

inline std::optional<NotificationPriority> notificationPriorityFromRawValue(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<NotificationPriority>(raw);
}

inline QList<NotificationPriority> allNotificationPriorities()
{
    return {NotificationPriority::low, NotificationPriority::normal, NotificationPriority::high};
}
