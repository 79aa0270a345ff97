#include "Models/HeatmapLayout.h"

#include <QSet>

#include <algorithm>

namespace HeatmapLayout {

QList<HeatmapCell> cells(qint64 startWeekday, qint64 firstDay, qint64 endDay)
{
    QList<HeatmapCell> out;
    const qint64 pads = std::clamp<qint64>(startWeekday, 0, 6);
    for (qint64 i = 0; i < pads; ++i)
        out.append({QStringLiteral("pad-%1").arg(i), std::nullopt});
    for (qint64 d = firstDay; d < endDay; ++d)
        out.append({QStringLiteral("day-%1").arg(d), d});
    return out;
}

bool idsAreUnique(qint64 startWeekday, qint64 daysInMonth)
{
    const QList<HeatmapCell> all = cells(startWeekday, 1, daysInMonth + 1);
    QSet<QString> seen;
    for (const HeatmapCell &cell : all)
        seen.insert(cell.id);
    return seen.size() == all.size();
}

} // namespace HeatmapLayout
