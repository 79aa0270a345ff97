#include "DynamicIsland/IslandFocusCard.h"

#include <algorithm>

namespace IslandFocusCard {

double ringProgress(qint64 remainingSeconds, qint64 durationSeconds)
{
    if (durationSeconds <= 0)
        return 0;
    return std::clamp(1.0 - double(remainingSeconds) / double(durationSeconds), 0.0, 1.0);
}

std::optional<QUuid> nextTaskId(const QList<PomodoroTask> &tasks, const std::optional<QUuid> &activeId)
{
    if (tasks.size() < 2 || !activeId)
        return std::nullopt;
    const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const PomodoroTask &t) { return t.id == *activeId; });
    if (it == tasks.end())
        return std::nullopt;
    const qsizetype i = it - tasks.begin();
    return tasks.at((i + 1) % tasks.size()).id;
}

} // namespace IslandFocusCard
