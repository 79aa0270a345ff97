#include "Services/Policies/IslandGuidePolicy.h"

namespace IslandGuidePolicy {

bool shouldShow(QStringView mode, bool hasShownOnce)
{
    if (mode == u"off")
        return false;
    if (mode == u"once")
        return !hasShownOnce;
    return true;
}

QString hintText(QStringView expandMode)
{
    if (expandMode == u"click")
        return QStringLiteral("点击展开 · 右下角可锁定");
    return QStringLiteral("悬停展开 · 移出收起");
}

} // namespace IslandGuidePolicy
