#include "Services/Policies/IslandGuidePolicy.h"

#include "Models/IslandExpand.h"

namespace IslandGuidePolicy {

bool shouldShow(const QString &mode, bool hasShownOnce)
{
    if (mode == QLatin1String("off"))
        return false;
    if (mode == QLatin1String("once"))
        return !hasShownOnce;
    return true;
}

QString hintText(const QString &expandMode)
{
    if (fromRawValue<IslandExpand::Mode>(expandMode) == IslandExpand::Mode::click)
        return QStringLiteral("点击展开 · 右上角可锁定");
    return QStringLiteral("悬停展开 · 移出收起");
}

} // namespace IslandGuidePolicy
