#include "Services/IslandModules/IslandModuleLayout.h"

#include <algorithm>

namespace IslandModuleLayout {

double cardWidth(IslandModuleID id)
{
    switch (id) {
    case IslandModuleID::musicStream:
        return 320;
    case IslandModuleID::calendarWeather:
        return 400;
    case IslandModuleID::systemMonitor:
        return 200;
    case IslandModuleID::appLauncher:
        return 172;
    case IslandModuleID::shortcuts:
        return 130;
    case IslandModuleID::todos:
        return 176;
    case IslandModuleID::quickNote:
        return 260;
    case IslandModuleID::mirror:
        return 216;
    case IslandModuleID::pomodoro:
        return 112;
    case IslandModuleID::photos:
        return 146;
    case IslandModuleID::fileStaging:
        return 168;
    case IslandModuleID::aiChat:
        return 168;
    }
    return 0;
}

QSizeF homeExpandedSize(const QSet<IslandModuleID> &enabledModules, double maxWidth)
{
    double cards = 0;
    int count = 0;
    for (IslandModuleID id : allCases<IslandModuleID>()) {
        if (!enabledModules.contains(id))
            continue;
        cards += cardWidth(id);
        ++count;
    }
    double width = 420;
    if (count > 0)
        width = std::clamp(cards + stripSpacing * (count - 1) + 2 * panelHPadding, 420.0, 1100.0);
    return {std::min(width, maxWidth), 256};
}

} // namespace IslandModuleLayout
