#pragma once

#include "Models/PomodoroTask.h"

#include <QList>
#include <QUuid>

#include <optional>

// The rules of the expanded island's focus-timer card.
namespace IslandFocusCard {

// Share of the run already done, for the ring: 1 - remaining / duration in
// floating point, 0 for a duration of 0 or less, and always within 0...1.
[[nodiscard]] double ringProgress(qint64 remainingSeconds, qint64 durationSeconds);

// The task after the active one, wrapping to the first; none with fewer than two
// tasks, no active task, or an active id no task bears.
[[nodiscard]] std::optional<QUuid> nextTaskId(const QList<PomodoroTask> &tasks, const std::optional<QUuid> &activeId);

} // namespace IslandFocusCard
