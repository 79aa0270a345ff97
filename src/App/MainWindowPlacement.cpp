#include "App/MainWindowPlacement.h"

namespace MainWindowPlacement {

namespace {
QSize roomIn(const QRect &area, QMargins frame)
{
    return area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
}
} // namespace

Placement place(std::optional<QRect> last, const QList<QRect> &workAreas, QPoint pointer, QSize preferred,
                QSize minimum, QMargins frame)
{
    if (workAreas.isEmpty())
        return {last.value_or(QRect(QPoint(0, 0), preferred)), minimum};
    if (last) {
        for (const QRect &area : workAreas)
            if (area.contains(last->marginsAdded(frame)))
                return {*last, minimum.boundedTo(roomIn(area, frame))};
    }
    QRect area = workAreas.first();
    for (const QRect &candidate : workAreas)
        if (candidate.contains(pointer)) {
            area = candidate;
            break;
        }
    const QSize room = roomIn(area, frame);
    const QSize size = preferred.boundedTo(room);
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(area.center());
    return {outer.marginsRemoved(frame), minimum.boundedTo(room)};
}

} // namespace MainWindowPlacement
