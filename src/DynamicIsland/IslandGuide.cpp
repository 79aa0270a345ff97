#include "DynamicIsland/IslandGuide.h"

#include "Services/Policies/IslandGuidePolicy.h"
#include "Stores/AppSettings.h"

#include <QPointer>
#include <QTimer>

bool IslandGuideSingleton::shouldShow(const QString &mode, bool hasShownOnce) const
{
    return IslandGuidePolicy::shouldShow(mode, hasShownOnce);
}

QString IslandGuideSingleton::hintText(const QString &expandMode) const
{
    return IslandGuidePolicy::hintText(expandMode);
}

void IslandGuideSingleton::markShownLater(AppSettings *settings) const
{
    if (!settings || settings->guideMode() != u"once")
        return;
    // Owned by the settings store, not the view, so it still runs when the hint is gone.
    QTimer::singleShot(3000, settings, [settings] { settings->setIslandGuideShownOnce(true); });
}
