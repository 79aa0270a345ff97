#pragma once

#include "Models/TodoPriority.h"
#include "Models/TodoScheduleKind.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reading short Chinese phrases as todos: "下午3点开会，买菜；重要 14:30 评审".
// There is no date recognition: the caller decides the day.
namespace TodoQuickAdd {

// What one piece of a phrase says.
struct Schedule {
    QString title;
    std::optional<qint64> minute; // minutes after midnight, within 0..1439; only for timed
    TodoScheduleKind kind = TodoScheduleKind::none;
    TodoPriority priority = TodoPriority::normal;

    bool operator==(const Schedule &) const = default;
};

// The pieces of an input, split at "，" "," "；" ";" "、" and line feeds, each
// trimmed; empty pieces are dropped.
[[nodiscard]] QStringList pieces(const QString &input);

// The time of day (下午3点, 上午10点30分, 14:30, 9点), "全天" and "重要" of one piece,
// and the title that is left: filler words at its start and every blank removed.
// The title falls back to the piece itself when nothing is left.
[[nodiscard]] Schedule extractSchedule(const QString &piece);

} // namespace TodoQuickAdd
